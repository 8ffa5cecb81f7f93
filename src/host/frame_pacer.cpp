// frame_pacer.cpp: the frame loop's clock, sleeps and focus state; see frame_pacer.h.
//
// While steady pacing waits for a grid point it looks at the input every millisecond, so a
// key reaches the game about when it was pressed rather than at the next tick; the last
// stretch before the point is the exact sleep. classic pacing does what the loop always did:
// one SDL_Delay of framePauseMs after each swap, at the system's own timer resolution.
#include "host/frame_pacer.h"

#include "SDL.h"

#include "host/audio.h"
#include "platform/clock.h"
#include "tessival/game_stub.h"

static_assert(appMouseFocus == SDL_APPMOUSEFOCUS && appInputFocus == SDL_APPINPUTFOCUS && appActive == SDL_APPACTIVE,
              "the focus rules use SDL's state bits");

namespace {

// Paused, the loop only watches its events and shows the dimmed frame, this often.
constexpr int64_t pausedStep = 50000;
// How often a wait looks at the input; a minimised window gets none worth hurrying for.
constexpr int64_t inputStep = 1000;
constexpr int64_t hiddenInputStep = 10000;
// The part of a wait left to the exact sleep.
constexpr int64_t exactStretch = 2000;

}  // namespace

void startPacing(FramePacer& pacer, Pacing pacing, bool swapWaits, FocusSettings settings)
{
    pacer = FramePacer{};
    pacer.pacing = pacing;
    pacer.swapWaits = swapWaits;
    pacer.settings = settings;
    if (pacing == Pacing::steady)
        raiseTimerResolution();
    pacer.due = steadyMicroseconds();
}

void stopPacing(FramePacer& pacer)
{
    if (pacer.pacing == Pacing::steady)
        restoreTimerResolution();
}

FrameStep nextStep(FramePacer& pacer)
{
    const int64_t now = steadyMicroseconds();
    if (pacer.effect.paused)
        return FrameStep{0, pacer.effect.drawn, SleepKind::plain, now + pausedStep};
    const FramePlan plan = planFrame(now, pacer.due, pacer.pacing, pacer.swapWaits, !pacer.effect.drawn);
    if (plan.ticks == 0) {
        const int64_t look = now + (pacer.effect.drawn ? inputStep : hiddenInputStep);
        if (plan.wakeAt - now <= exactStretch)
            return FrameStep{0, false, SleepKind::exact, plan.wakeAt};
        return FrameStep{0, false, SleepKind::plain,
                         look < plan.wakeAt - exactStretch ? look : plan.wakeAt - exactStretch};
    }
    pacer.due = plan.next;
    return FrameStep{plan.ticks, pacer.effect.drawn, plan.delayAfterMs > 0 ? SleepKind::classic : SleepKind::none, 0};
}

void sleepAfter(const FrameStep& step)
{
    switch (step.sleep) {
    case SleepKind::none: break;
    case SleepKind::plain: sleepUntil(step.until); break;
    case SleepKind::exact: sleepUntilExactly(step.until); break;
    case SleepKind::classic: SDL_Delay(framePauseMs); break;
    }
}

void noteActiveEvent(FramePacer& pacer, int gain, int state)
{
    pacer.focus = afterActiveEvent(pacer.focus, gain, state);
    const FocusEffect effect = focusEffect(pacer.focus, pacer.settings);
    if (effect.muted != pacer.effect.muted)
        muteAudio(effect.muted);
    if (pacer.effect.paused && !effect.paused)
        pacer.due = steadyMicroseconds();
    pacer.effect = effect;
}
