// headless.h: the run without a window, a sound device or a pause (--headless).
//
// Apart from the windowed loop: no SDL is started at all. Each tick the recorded input (if
// any) is fed, the game ticks, the game's clock moves by 10 ms, the sound callback is pulled
// for exactly the samples of 10 ms (22050 every 100 ticks), and the frame is hashed and
// written as the options ask. The palette flag is cleared after each tick, as the windowed
// host does when it takes the palette.
#ifndef TESSIVAL_HEADLESS_H
#define TESSIVAL_HEADLESS_H

class GameStub;
class Session;

// Runs an initialised game to its end, the recording's end or --frames, then shuts it down.
// Returns the exit status.
int runHeadless(GameStub& game, Session& session);

#endif
