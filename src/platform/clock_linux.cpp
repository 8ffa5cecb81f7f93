// clock_linux.cpp: the steady clock and sleeps on Linux, on CLOCK_MONOTONIC; see clock.h.
//
// clock_nanosleep to an absolute time of the same clock, so an interrupted sleep resumes to
// the same deadline; its wake-up is precise to tens of microseconds on an idle machine.
#include "platform/clock.h"

#include <errno.h>
#include <sched.h>
#include <time.h>

namespace {

constexpr int64_t yieldBefore = 1000;  // microseconds before the deadline the exact sleep yields

timespec at(int64_t micros)
{
    timespec time;
    time.tv_sec = static_cast<time_t>(micros / 1000000);
    time.tv_nsec = static_cast<long>(micros % 1000000) * 1000;
    return time;
}

}  // namespace

int64_t steadyMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void sleepUntil(int64_t deadline)
{
    if (deadline <= steadyMicroseconds())
        return;
    const timespec until = at(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void sleepUntilExactly(int64_t deadline)
{
    sleepUntil(deadline - yieldBefore);
    while (steadyMicroseconds() < deadline)
        sched_yield();
}

void raiseTimerResolution() {}

void restoreTimerResolution() {}
