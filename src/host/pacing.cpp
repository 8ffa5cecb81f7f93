// pacing.cpp: the frame loop's schedule; see pacing.h.
//
// The catch-up rule: ticks that came due while the loop was busy run at once, as many as one
// draw takes (1 without vsync, up to maxTicksPerDraw with it), so a late tick only shortens
// the sleep after it. When more than that are due (without vsync: a tick a whole period late) the game or the machine
// stalled (a 200 ms tick, a frozen window, a tick that always takes longer than the period): one tick runs and the grid
// starts again from now. There is never a burst of catch-up ticks, and a game that cannot keep up runs as fast as it
// can without the debt growing.
#include "host/pacing.h"

FramePlan planFrame(int64_t now, int64_t due, Pacing pacing, bool vsync, bool hidden)
{
    if (pacing == Pacing::classic)
        return FramePlan{1, now, now + tickPeriod, classicDelayMs};
    const int wanted = hidden ? hiddenTicksPerWake : 1;
    // Hidden, a batch that woke a little late must not count as a stall.
    const int most = hidden ? 2 * hiddenTicksPerWake : vsync ? maxTicksPerDraw : 1;
    // A steady clock never goes back, so only a grid set from another clock or restarted in
    // the future is this far ahead; waiting for it would freeze the game.
    if (due - now > wanted * tickPeriod)
        due = now;
    const int64_t wakeAt = due + (wanted - 1) * tickPeriod;
    if (now < wakeAt)
        return FramePlan{0, wakeAt, due, 0};
    const int64_t dueCount = (now - due) / tickPeriod + 1;
    if (dueCount > most)
        return FramePlan{1, now, now + tickPeriod, 0};
    const int ticks = static_cast<int>(dueCount);
    return FramePlan{ticks, now, due + ticks * tickPeriod, 0};
}
