// host_clock.h: the clock the host hands a game module through GameStub_useClock.
//
// Milliseconds since the game started. A played game gets the steady clock; a replayed or
// headless one (and a recorded one, so that its replay sees the same times) gets a clock that
// moves by exactly one frame's pause per tick, so that a game which reads time only through
// it does the same thing every time its input is the same.
#ifndef TESSIVAL_HOST_CLOCK_H
#define TESSIVAL_HOST_CLOCK_H

#include <stdint.h>

// The pause the windowed loop makes after each frame, and what a tick is worth on the tick clock.
constexpr int64_t tickMilliseconds = 10;

enum class ClockKind { steady, ticks };

// Milliseconds of some steady source; the host's own reads std::chrono::steady_clock.
typedef int64_t (*SteadySource)();
int64_t steadyMilliseconds();

// Starts the clock at 0: from now on for the steady kind, at the first tick for the tick kind.
// source is read by the steady kind only.
void startHostClock(ClockKind kind, SteadySource source = steadyMilliseconds);
// Called after each tick: moves the tick clock on by tickMilliseconds; the steady one ignores it.
void advanceHostClock();
// The function given to the game.
int64_t hostClockNow();

// Hands hostClockNow to the module's GameStub_useClock, when it exports one (useClock is what
// findSymbol returned for it, possibly null).
void offerHostClock(void* useClock);

#endif
