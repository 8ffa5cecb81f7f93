// The frame loop's schedule: a table of moments against the grid, and whole runs of a
// simulated clock that check the rate and the catch-up rule over many frames.
#include <gtest/gtest.h>

#include <stdint.h>

#include <vector>

#include "host/pacing.h"

namespace {

// Times here are in microseconds, and the expected values below rest on a period of 10 ms: three
// periods and 4 ms late is written as 34 ms.
constexpr int64_t P = tickPeriod;
constexpr int64_t ms = 1000;
// It has to lie well past zero, so that a due time of 0, as on the first call, counts as long
// overdue and starts the grid at the present moment.
constexpr int64_t t0 = 5 * 1000 * ms;  // any moment of the clock

// Steady play runs one tick and moves the due time on by one period while it is less than a period
// late; from a full period on, the grid restarts at now. Vsync runs every tick due, up to five: 49
// ms late gives 4 + 1 = 5, but 50 ms counts as a stall and gives one. A hidden window waits for
// the fifth point and allows a late wake, so just past 50 ms it runs six. Classic ignores the due
// time and asks for a 10 ms delay.
TEST(PlanFrame, SleepsTicksAndMovesTheGridAsTheClockSays)
{
    const Pacing st = Pacing::steady, cl = Pacing::classic;
    struct Case {
        const char* what;
        // When ticks are to run, wakeAt is simply now. When none are, it is the moment to sleep
        // to, and next keeps the grid point that is still waiting.
        int64_t now, due;
        Pacing pacing;
        bool vsync, hidden;
        FramePlan expected;  // ticks, wakeAt, next, delayAfterMs
    } cases[] = {
        {"on time", t0, t0, st, false, false, {1, t0, t0 + P, 0}},
        {"early: sleep to the point", t0 - 7 * ms, t0, st, false, false, {0, t0, t0, 0}},
        {"woke early: sleep again", t0 - 30, t0, st, false, false, {0, t0, t0, 0}},
        {"late by a fraction: the grid stays", t0 + 6 * ms, t0, st, false, false, {1, t0 + 6 * ms, t0 + P, 0}},
        {"late by just under a period", t0 + P - 1, t0, st, false, false, {1, t0 + P - 1, t0 + P, 0}},
        {"late by a whole period: the grid moves", t0 + P, t0, st, false, false, {1, t0 + P, t0 + 2 * P, 0}},
        {"late by 3 periods", t0 + 3 * P + 4 * ms, t0, st, false, false, {1, t0 + 34 * ms, t0 + 44 * ms, 0}},
        {"late by 50 periods", t0 + 50 * P, t0, st, false, false, {1, t0 + 50 * P, t0 + 51 * P, 0}},
        {"a 200 ms stall", t0 + 200 * ms + 3 * ms, t0, st, false, false, {1, t0 + 203 * ms, t0 + 213 * ms, 0}},
        {"the first call: the grid starts now", t0, 0, st, false, false, {1, t0, t0 + P, 0}},
        {"a grid far ahead (a clock gone back) starts now", t0, t0 + 3 * P, st, false, false, {1, t0, t0 + P, 0}},
        {"a grid one period ahead is waited for", t0, t0 + P, st, false, false, {0, t0 + P, t0 + P, 0}},
        {"vsync: nothing due yet", t0 - 3 * ms, t0, st, true, false, {0, t0, t0, 0}},
        {"vsync: one due", t0 + 6 * ms, t0, st, true, false, {1, t0 + 6 * ms, t0 + P, 0}},
        {"vsync: two due at 60 Hz", t0 + 16 * ms, t0, st, true, false, {2, t0 + 16 * ms, t0 + 2 * P, 0}},
        {"vsync: five due, all run", t0 + 4 * P + 9 * ms, t0, st, true, false, {5, t0 + 49 * ms, t0 + 5 * P, 0}},
        {"vsync: six due is a stall", t0 + 5 * P, t0, st, true, false, {1, t0 + 5 * P, t0 + 6 * P, 0}},
        {"vsync: a 200 ms stall", t0 + 200 * ms, t0, st, true, false, {1, t0 + 200 * ms, t0 + 210 * ms, 0}},
        {"hidden: waits for five", t0 + 1 * ms, t0, st, false, true, {0, t0 + 4 * P, t0, 0}},
        {"hidden: five due run together", t0 + 4 * P + 2 * ms, t0, st, false, true, {5, t0 + 42 * ms, t0 + 5 * P, 0}},
        {"hidden: woke a period late, none lost",
         t0 + 5 * P + 1,
         t0,
         st,
         false,
         true,
         {6, t0 + 5 * P + 1, t0 + 6 * P, 0}},
        {"hidden: a stall", t0 + 200 * ms, t0, st, true, true, {1, t0 + 200 * ms, t0 + 210 * ms, 0}},
        {"hidden: a grid far ahead starts now", t0, t0 + 6 * P, st, false, true, {0, t0 + 4 * P, t0, 0}},
        {"classic: one tick, then 10 ms after the swap", t0, t0 + 123, cl, false, false, {1, t0, t0 + P, 10}},
        {"classic: late or early alike", t0 + 50 * P, t0, cl, true, false, {1, t0 + 50 * P, t0 + 51 * P, 10}},
        {"classic: hidden too", t0, t0, cl, false, true, {1, t0, t0 + P, 10}},
    };
    for (const Case& c : cases) {
        const FramePlan got = planFrame(c.now, c.due, c.pacing, c.vsync, c.hidden);
        EXPECT_EQ(got.ticks, c.expected.ticks) << c.what;
        EXPECT_EQ(got.wakeAt, c.expected.wakeAt) << c.what;
        EXPECT_EQ(got.next, c.expected.next) << c.what;
        EXPECT_EQ(got.delayAfterMs, c.expected.delayAfterMs) << c.what;
    }
}

// A loop on a simulated clock: each tick takes tickWork, each draw drawWork, each sleep
// overshoots by the next of wakeLate (cycled); with vsync, a draw ends at the next refresh.
struct SimulatedRun {
    int ticks = 0;
    int draws = 0;
    int mostTicksPerDraw = 0;
    std::vector<int64_t> tickTimes;
};

SimulatedRun simulate(int64_t length, Pacing pacing, bool vsync, int64_t tickWork, int64_t drawWork,
                      const std::vector<int64_t>& wakeLate, int64_t refresh = 16667)
{
    SimulatedRun run;
    // Both start at zero, so the first plan is on time and ticks at once.
    int64_t now = 0, due = 0;
    size_t lateIndex = 0;
    while (now < length) {
        const FramePlan plan = planFrame(now, due, pacing, vsync, false);
        if (plan.ticks == 0) {
            // A sleeping pass moves the clock by nothing else than this wake time and its
            // overshoot, so a plan that did not lie ahead could keep the loop from ending.
            EXPECT_GT(plan.wakeAt, now) << "a plan to sleep must end later than now";
            // The overshoot is added to the clock but not to the due time, so one late wake does
            // not shift the ticks after it. The list must not be empty, since its size is the
            // divisor.
            now = plan.wakeAt + wakeLate[lateIndex++ % wakeLate.size()];
            continue;
        }
        for (int i = 0; i < plan.ticks; ++i) {
            // Noted before the work is added, so it is the moment the tick began.
            run.tickTimes.push_back(now);
            now += tickWork;
        }
        run.ticks += plan.ticks;
        run.mostTicksPerDraw = plan.ticks > run.mostTicksPerDraw ? plan.ticks : run.mostTicksPerDraw;
        due = plan.next;
        now += drawWork;
        // The next refresh is strictly later, even for a draw that ends right on one: 16667 goes
        // to 33334.
        if (vsync)
            now = (now / refresh + 1) * refresh;
        ++run.draws;
        // Zero except in classic pacing, where it comes on top of the tick and the draw.
        now += plan.delayAfterMs * ms;
    }
    return run;
}

// Classic spends 300 + 1500 + 10000 = 11800 microseconds a frame, which fits about 847 times into
// ten seconds. A 15 ms tick with its draw takes 16.5 ms and never waits, giving about 606. With
// vsync that tick falls behind: the batches grow 1, 1, 2, 3, 5, then the delay counts as a stall
// and the next draw has one tick again.
TEST(PlanFrame, SteadyKeepsOneHundredTicksASecondWhereClassicLosesTheWork)
{
    const int64_t tenSeconds = 10 * 1000 * ms;
    struct Case {
        const char* what;
        Pacing pacing;
        bool vsync;
        int64_t tickWork, drawWork;
        std::vector<int64_t> wakeLate;
        int lowest, highest;  // ticks in the ten seconds
        int mostPerDraw;
    } cases[] = {
        {"steady, idle", Pacing::steady, false, 300, 1500, {60}, 999, 1001, 1},
        {"steady, scheduler delays up to 4 ms", Pacing::steady, false, 300, 1500, {100, 4000, 900, 2500}, 999, 1001, 1},
        {"steady, vsync at 60 Hz", Pacing::steady, true, 300, 1500, {60}, 999, 1001, 2},
        {"steady, a tick that always takes 15 ms", Pacing::steady, false, 15 * ms, 1500, {60}, 600, 607, 1},
        {"steady, vsync, a tick that always takes 15 ms", Pacing::steady, true, 15 * ms, 1500, {60}, 500, 700, 5},
        {"classic loses the work of every frame", Pacing::classic, false, 300, 1500, {60}, 845, 848, 1},
    };
    for (const Case& c : cases) {
        const SimulatedRun run = simulate(tenSeconds, c.pacing, c.vsync, c.tickWork, c.drawWork, c.wakeLate);
        EXPECT_GE(run.ticks, c.lowest) << c.what;
        EXPECT_LE(run.ticks, c.highest) << c.what;
        // An exact match, so a run also fails if catching up never reaches the stated batch.
        EXPECT_EQ(run.mostTicksPerDraw, c.mostPerDraw) << c.what;
        if (!c.vsync) {
            // With vsync a draw may follow several ticks, so the two counts agree only without it.
            EXPECT_EQ(run.draws, run.ticks) << c.what << ": one draw per tick";
        }
    }
}

// The 50th tick starts at 490 ms and ends at 690, where the next one was due at 500. It runs at
// once, the grid moves to 700, and the points passed in between are dropped.
TEST(PlanFrame, AStallIsFollowedByTheGridAgainNotByABurst)
{
    // Ticks 1 ms of work; the 50th takes 200 ms.
    int64_t now = 0, due = 0;
    std::vector<int64_t> times;
    while (times.size() < 80) {
        const FramePlan plan = planFrame(now, due, Pacing::steady, false, false);
        if (plan.ticks == 0) {
            now = plan.wakeAt;
            continue;
        }
        times.push_back(now);
        // The size is read after the push, so 50 means the tick just recorded is the 50th.
        now += times.size() == 50 ? 200 * ms : 1 * ms;
        due = plan.next;
    }
    for (size_t i = 1; i < times.size(); ++i) {
        // Sleeps end exactly on time in this loop, so the gaps can be compared for equality. Index
        // 50 is the 51st tick, the first one after the stall.
        const int64_t gap = times[i] - times[i - 1];
        if (i == 50)
            EXPECT_EQ(gap, 200 * ms) << "the stall itself";
        else
            EXPECT_EQ(gap, P) << "between ticks " << i - 1 << " and " << i;
    }
}

}  // namespace
