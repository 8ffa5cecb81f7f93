// audio.h: the game's sound callback on SDL's audio device, and the lock the game holds it off with.
#ifndef TESSIVAL_AUDIO_H
#define TESSIVAL_AUDIO_H

class GameStub;

// Asks the game for its AudioHook once and, when it has a callback, opens and starts the
// device. Fails silently: the game then runs without sound.
void startAudio(GameStub& game);
// Handed to the game: nonzero takes SDL's audio lock, 0 releases it.
void lockAudio(int lock);
// Pauses the device (harmless when none is open), waits for a callback already running and
// closes the device, so the game may free what its callback reads as soon as this returns.
void stopAudio();

#endif
