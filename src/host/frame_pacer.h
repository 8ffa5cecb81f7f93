// frame_pacer.h: the frame loop's clock over a run: when it ticks, draws and sleeps, and what
// the window's focus allows.
//
// The schedule itself is pacing.h's and the focus rules focus.h's, both pure; this keeps their
// state between iterations and acts on it: the steady clock, the sleeps, the sound's mute and
// the Windows timer resolution. Each iteration asks nextStep what to do now, does it (it never
// sleeps), and then sleepAfter sleeps as the step says; so a caller that is given its
// iterations (a browser's animation frame) needs only nextStep. It knows nothing of the game,
// the events or GL.
#ifndef TESSIVAL_FRAME_PACER_H
#define TESSIVAL_FRAME_PACER_H

#include <stdint.h>

#include "host/focus.h"
#include "host/pacing.h"

struct FramePacer {
    Pacing pacing = Pacing::steady;
    bool swapWaits = false;  // vsync granted: each swap waits for the display
    FocusSettings settings;
    Focus focus;
    FocusEffect effect{false, false, true};
    int64_t due = 0;  // the grid point of the next tick
};

enum class SleepKind {
    none,     // go on at once
    plain,    // to about `until`, then look at the input again
    exact,    // to `until` precisely: the next tick's grid point
    classic,  // classic pacing's fixed pause after the swap
};

struct FrameStep {
    int ticks;  // ticks to run now, each after a drain of the input; 0 while waiting or paused
    bool draw;  // draw and swap once after them (dimmed while paused)
    SleepKind sleep;
    int64_t until;  // the steady clock's time for plain and exact
};

// Starts the schedule now; steady pacing raises the timer resolution until stopPacing.
void startPacing(FramePacer& pacer, Pacing pacing, bool swapWaits, FocusSettings settings);
void stopPacing(FramePacer& pacer);
// What the iteration starting now does; moves the grid past the ticks it hands out.
FrameStep nextStep(FramePacer& pacer);
void sleepAfter(const FrameStep& step);
// Takes one SDL_ACTIVEEVENT (its gain and state): mutes or pauses as the settings say, and
// when a pause ends the schedule starts again from that moment, so no ticks are made up.
void noteActiveEvent(FramePacer& pacer, int gain, int state);

#endif
