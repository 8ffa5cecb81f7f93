// clock_windows.cpp: the steady clock and sleeps on Windows; see clock.h.
//
// The performance counter never goes back and does not follow changes of the wall clock.
// Sleep counts in whole milliseconds and wakes on the system's timer tick, 15.6 ms by default:
// timeBeginPeriod(1) makes that tick 1 ms for the run, and the exact sleep still yields its
// last stretch, since a 1 ms tick can wake up to 2 ms late.
#include "platform/clock.h"

#include <windows.h>

#include <mmsystem.h>

namespace {

constexpr int64_t yieldBefore = 2000;  // microseconds before the deadline the exact sleep yields
bool timerRaised = false;

int64_t counterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace

int64_t steadyMicroseconds()
{
    static const int64_t frequency = counterFrequency();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so the product cannot overflow.
    return now.QuadPart / frequency * 1000000 + now.QuadPart % frequency * 1000000 / frequency;
}

void sleepUntil(int64_t deadline)
{
    const int64_t left = deadline - steadyMicroseconds();
    if (left > 0)
        Sleep(static_cast<DWORD>((left + 999) / 1000));
}

void sleepUntilExactly(int64_t deadline)
{
    const int64_t left = deadline - steadyMicroseconds();
    if (left > yieldBefore)
        Sleep(static_cast<DWORD>((left - yieldBefore) / 1000));
    while (steadyMicroseconds() < deadline)
        SwitchToThread();
}

void raiseTimerResolution()
{
    timerRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void restoreTimerResolution()
{
    if (timerRaised)
        timeEndPeriod(1);
    timerRaised = false;
}
