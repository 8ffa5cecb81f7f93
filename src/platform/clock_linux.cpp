// clock_linux.cpp: the steady clock and sleeps on Linux, on CLOCK_MONOTONIC; see clock.h.
//
// clock_nanosleep to an absolute time of the same clock, so an interrupted sleep resumes to
// the same deadline. Its high-resolution timer wakes within tens of microseconds, and a thread
// that mostly sleeps is run at once when it wakes, even beside one busy process per core: so
// the exact sleep is that same sleep to the deadline itself. Yielding its last stretch, as on
// Windows, measured worse here: beside busy processes each yield hands the processor away for
// a whole time slice (p99 13-16 ms against 10-12 ms a period).
#include "platform/clock.h"

#include <errno.h>
#include <time.h>

namespace {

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
    sleepUntil(deadline);
}

void raiseTimerResolution() {}

void restoreTimerResolution() {}
