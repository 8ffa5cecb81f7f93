// The game's clock: the steady kind reads its source from the start, the tick kind moves by
// exactly one frame's pause per tick and by nothing else.
#include <gtest/gtest.h>

#include "host/host_clock.h"

namespace {

int64_t fakeNow;
int64_t fakeSource()
{
    return fakeNow;
}

TEST(HostClock, TheTickClockMovesOnePausePerTickAndNotWithTime)
{
    fakeNow = 5000;
    startHostClock(ClockKind::ticks, fakeSource);
    EXPECT_EQ(hostClockNow(), 0);
    const struct {
        int ticks;         // advanced since the last row
        int64_t expected;  // reading after them
    } steps[] = {{1, 10}, {1, 20}, {98, 1000}, {9900, 100000}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.ticks; ++i)
            advanceHostClock();
        fakeNow += 123456;  // time that passes must not count
        EXPECT_EQ(hostClockNow(), step.expected);
        EXPECT_EQ(hostClockNow(), step.expected) << "reading it moves nothing";
    }
    startHostClock(ClockKind::ticks, fakeSource);
    EXPECT_EQ(hostClockNow(), 0) << "a start begins again at 0";
}

TEST(HostClock, TheSteadyClockCountsFromItsStartAndIgnoresTicks)
{
    fakeNow = 1000000;
    startHostClock(ClockKind::steady, fakeSource);
    EXPECT_EQ(hostClockNow(), 0);
    advanceHostClock();
    EXPECT_EQ(hostClockNow(), 0);
    fakeNow += 16;
    EXPECT_EQ(hostClockNow(), 16);
    fakeNow += 1000;
    EXPECT_EQ(hostClockNow(), 1016);
}

TEST(HostClock, TheRealSteadySourceNeverGoesBack)
{
    startHostClock(ClockKind::steady);
    int64_t last = hostClockNow();
    EXPECT_GE(last, 0);
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = hostClockNow();
        EXPECT_GE(now, last);
        last = now;
    }
}

}  // namespace
