// Focus and visibility from SDL_ACTIVEEVENT to pause, mute and draw, for each setting.
#include <gtest/gtest.h>

#include <vector>

#include "host/focus.h"

namespace {

// A gain of 1 means the bits in state were gained and 0 that they were lost; state is a mask, so
// one event can carry several bits. The tests fold such events one after another into a Focus with
// afterActiveEvent, and focusEffect then judges the result under the settings.
struct Event {
    int gain, state;
};

TEST(Focus, EventsGiveThePauseTheMuteAndTheDrawForEachSetting)
{
    const Event lost = {0, appInputFocus}, regained = {1, appInputFocus};
    // Minimising takes visibility and input focus together, but restoring gives back visibility
    // alone. After minimised and restored the pause setting therefore still pauses, until regained
    // brings the focus back as well.
    const Event minimised = {0, appActive | appInputFocus}, restored = {1, appActive};
    const Event pointerOut = {0, appMouseFocus}, pointerIn = {1, appMouseFocus};
    // The first flag is pause, the second mute. Pause alone is expected to silence the game too,
    // while mute alone leaves it ticking.
    const FocusSettings neither = {false, false}, pause = {true, false}, mute = {false, true}, both = {true, true};
    struct Case {
        const char* what;
        FocusSettings settings;
        std::vector<Event> events;
        FocusEffect expected;  // paused, muted, drawn
    } cases[] = {
        {"at start", both, {}, {false, false, true}},
        {"focus lost, settings off", neither, {lost}, {false, false, true}},
        {"focus lost, pause", pause, {lost}, {true, true, true}},
        {"focus lost, mute", mute, {lost}, {false, true, true}},
        {"focus lost, both", both, {lost}, {true, true, true}},
        {"focus regained", both, {lost, regained}, {false, false, true}},
        {"the pointer leaving is no focus loss", both, {pointerOut}, {false, false, true}},
        {"the pointer back while unfocused", both, {lost, pointerIn}, {true, true, true}},
        {"minimised, settings off: not drawn, still ticking", neither, {minimised}, {false, false, false}},
        {"minimised, mute", mute, {minimised}, {false, true, false}},
        {"minimised, pause", pause, {minimised}, {true, true, false}},
        {"restored but not yet focused", pause, {minimised, restored}, {true, true, true}},
        {"restored and focused", pause, {minimised, restored, regained}, {false, false, true}},
        {"focused but still minimised", pause, {minimised, regained}, {true, true, false}},
        {"shown again alone, with the settings off", neither, {{0, appActive}, restored}, {false, false, true}},
        {"an event of every bit at once", both, {{0, appMouseFocus | appInputFocus | appActive}}, {true, true, false}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh Focus, which starts focused and visible: "at start" has both
        // settings on and still expects no pause.
        Focus focus;
        for (const Event& e : c.events)
            focus = afterActiveEvent(focus, e.gain, e.state);
        const FocusEffect got = focusEffect(focus, c.settings);
        EXPECT_EQ(got.paused, c.expected.paused) << c.what;
        EXPECT_EQ(got.muted, c.expected.muted) << c.what;
        EXPECT_EQ(got.drawn, c.expected.drawn) << c.what;
    }
}

TEST(Focus, ABurstOfFiftyTogglesEndsWhereItsLastEventLeftIt)
{
    Focus focus;
    // Gains come at even i and losses at odd i, so i = 49 gives 50 % 2 = 0, a loss.
    for (int i = 0; i < 50; ++i)
        focus = afterActiveEvent(focus, (i + 1) % 2, appInputFocus);
    EXPECT_TRUE(focusEffect(focus, {true, true}).paused);  // the 50th lost it
    // One gain is enough after 25 losses: the state holds the last change, not a count.
    focus = afterActiveEvent(focus, 1, appInputFocus);
    EXPECT_FALSE(focusEffect(focus, {true, true}).paused);
}

}  // namespace
