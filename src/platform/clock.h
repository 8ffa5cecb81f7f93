// clock.h: the steady clock and precise sleeps the frame loop paces itself by.
//
// The frame loop keeps its ticks on a grid of this clock, so it must never go back or jump
// when the wall clock is set: CLOCK_MONOTONIC on Linux, the performance counter on Windows.
// A plain system sleep on Windows wakes on the system's timer tick (15.6 ms by default, 1 ms
// raised), so there the exact sleep hands over to yielding for its last stretch; Linux's
// absolute high-resolution sleep is exact by itself. clock_linux.cpp and clock_windows.cpp
// implement this.
#ifndef TESSIVAL_CLOCK_H
#define TESSIVAL_CLOCK_H

#include <stdint.h>

// Microseconds from an arbitrary start.
int64_t steadyMicroseconds();
// Sleeps until about the deadline, maybe later by the system's wake-up delay; returns at
// once when it has passed.
void sleepUntil(int64_t deadline);
// Returns at the deadline or just after it (on Windows: sleeps to about 2 ms before it, then
// yields the processor until it is reached).
void sleepUntilExactly(int64_t deadline);
// Asks the system for its finest timer for the rest of the run, and gives it back; the
// Windows default makes every sleep a multiple of 15.6 ms. Nothing to do on Linux.
void raiseTimerResolution();
void restoreTimerResolution();

#endif
