// pacing.h: when the frame loop ticks, draws and sleeps, as a pure function of the clock.
//
// Two ways to pace. steady: ticks sit on an absolute grid of the steady clock, one every
// 10 ms, and the loop sleeps until the next point, so a late tick is made up by a shorter
// sleep and a game that counts ticks gets 100 a second. classic: one tick per frame and a
// fixed 10 ms sleep after the swap, so every millisecond of work or delay is lost.
//
// The loop asks planFrame with the clock's time and the grid point of the next tick; it
// either sleeps until wakeAt and asks again, or runs the ticks it is given (input drained
// before each), draws once unless the window is hidden, and keeps next for the next call.
// Nothing here reads a clock, so every case is tested by numbers alone.
#ifndef TESSIVAL_PACING_H
#define TESSIVAL_PACING_H

#include <stdint.h>

#include "tessival/game_stub.h"

enum class Pacing { steady, classic };

// Microseconds of the steady clock between two points of the grid.
constexpr int64_t tickPeriod = 10000;
// With vsync a draw waits for the display, so the ticks due by then run before it, up to
// this many; more due than that is a stall, which moves the grid instead.
constexpr int maxTicksPerDraw = 5;
// A hidden window is never drawn: its ticks come due and run this many at a time, so the loop
// wakes every 50 ms instead of every 10.
constexpr int hiddenTicksPerWake = 5;
// classic's fixed sleep after each swap, in milliseconds: the contract's pause after a frame.
constexpr int classicDelayMs = framePauseMs;

struct FramePlan {
    int ticks;         // ticks to run now; 0: sleep until wakeAt, then ask again
    int64_t wakeAt;    // when ticks is 0, the time to ask again
    int64_t next;      // the grid point of the tick after these
    int delayAfterMs;  // classic: the sleep after the swap; steady: 0
};

// now is the steady clock's time and due the grid point of the next tick, both in
// microseconds; vsync says whether the swap waits for the display, hidden whether the window
// is minimised (nothing is drawn). A grid point further ahead than one wake can be (only at
// the first call, with a clock that jumped, or after a pause) is moved to now.
FramePlan planFrame(int64_t now, int64_t due, Pacing pacing, bool vsync, bool hidden);

#endif
