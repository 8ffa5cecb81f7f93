// gamepad_test.cpp: the game pad against the SDL stand-in and a recording game.
//
// Axis and hat histories become pointer paths (dead zone, response curve, the same path at
// any frame rate, clamping to the frame, the bars of aspect mode); buttons and mapped axes
// become codes through the default map and its overrides; a pad that goes releases what it
// held; the subsystem is started again every 2 s, and a pad plugged in is opened.
#include "host/gamepad.h"

#include "call_log.h"
#include "fake_sdl.h"
#include "tessival/game_stub.h"
#include "recording_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr Size frame{320, 200};
const Geometry stretched = makeGeometry(ScaleMode::stretch, Size{640, 480}, frame, Size{640, 480});
// 1000 x 480 in aspect mode: a 640 x 480 picture between bars 180 pixels wide.
const Geometry barred = makeGeometry(ScaleMode::aspect, Size{1000, 480}, frame, Size{640, 480});

void logNotice(int open)
{
    logCall("notice(" + std::to_string(open) + ")");
}

std::string inputCall(int code, int pressed)
{
    return "game.input(" + std::to_string(code) + "," + std::to_string(pressed) + ")";
}

// A pad, a game and a sprite; the log holds the game's calls, the notices and SDL's calls.
class Pad : public ::testing::Test {
protected:
    GameScript script;
    RecordingGame game{withSink(script)};
    Gamepad pad;
    Point sprite{-1, -1};  // where padStep last put the cursor sprite
    Geometry geometry = stretched;

    static const GameScript& withSink(GameScript& s)
    {
        s.sink = logGameCall;
        return s;
    }
    void SetUp() override
    {
        fakeSdlReset();
        callLog().clear();
    }
    void start(std::vector<std::string> pads, const PadSettings& settings = PadSettings(), uint32_t now = 0)
    {
        fakeSdl().pads = pads;
        padStart(pad, settings, logNotice, now);
    }
    void step(uint32_t now)
    {
        Point moved{-1, -1};
        if (padStep(pad, now, geometry, game, &moved))
            sprite = moved;
    }
    void send(const SDL_Event& event) { EXPECT_TRUE(padEvent(pad, event, geometry, game)); }
    void press(int button, bool down = true)
    {
        send(joyButtonEvent(down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, Uint8(pad.index), Uint8(button)));
    }
    std::vector<std::string> gameInput() const { return callsStartingWith("game.input"); }
};

TEST(PadVelocity, DeadZoneCurveAndHat)
{
    const PadSettings settings;  // 1/1.2 frame widths a second, 15 % dead zone
    const double full = settings.speed;
    const double diagonal = full * M_SQRT1_2;
    // Half way between the dead zone and the rim: the quadratic curve gives a quarter.
    const int halfPast = int(lround((0.15 + 0.85 / 2) * 32767));
    struct Case {
        const char* what;
        int x, y;
        uint8_t hat;
        double vx, vy;
    } cases[] = {
        {"centred", 0, 0, SDL_HAT_CENTERED, 0, 0},
        {"inside the dead zone, which is round", 4000, -2000, SDL_HAT_CENTERED, 0, 0},
        {"just outside it", 4900, -2450, SDL_HAT_CENTERED, 0.000305, -0.000152},
        {"full right", 32767, 0, SDL_HAT_CENTERED, full, 0},
        {"-32768 is full left, not past it", -32768, 0, SDL_HAT_CENTERED, -full, 0},
        {"half past the dead zone: a quarter", 0, halfPast, SDL_HAT_CENTERED, 0, full / 4},
        {"a full corner is no faster than a side", 32767, 32767, SDL_HAT_CENTERED, diagonal, diagonal},
        {"d-pad up", 0, 0, SDL_HAT_UP, 0, -full},
        {"d-pad diagonal", 0, 0, SDL_HAT_RIGHTDOWN, diagonal, diagonal},
        {"left and right at once cancel", 0, 0, SDL_HAT_LEFT | SDL_HAT_RIGHT, 0, 0},
        {"stick against the d-pad", -32768, 0, SDL_HAT_RIGHT, 0, 0},
        {"stick and d-pad the same way: still full speed", 32767, 0, SDL_HAT_RIGHT, full, 0},
    };
    for (const Case& c : cases) {
        const PadVelocity v = padVelocity(settings, c.x, c.y, c.hat);
        EXPECT_NEAR(v.x, c.vx, 1e-4) << c.what;
        EXPECT_NEAR(v.y, c.vy, 1e-4) << c.what;
    }
    PadSettings slow;
    slow.speed = 0.25;
    slow.deadzone = 0;
    EXPECT_NEAR(padVelocity(slow, 16384, 0, 0).x, 0.25 * 0.25, 1e-4) << "no dead zone: the curve from the centre";
}

// One axis history, played at a frame rate: returns the pointer at every 100 ms.
struct Timed {
    uint32_t at;
    SDL_Event event;
};

TEST_F(Pad, ThePathIsTheSameAtEveryFrameRate)
{
    const std::vector<Timed> history = {
        {0, joyAxisEvent(0, 0, 32767)},     // full right
        {300, joyAxisEvent(0, 1, -20000)},  // and up, partly
        {500, joyHatEvent(0, 0, SDL_HAT_LEFT)}, {700, joyAxisEvent(0, 0, 0)},
        {700, joyAxisEvent(0, 1, 0)},           {800, joyHatEvent(0, 0, SDL_HAT_CENTERED)},
    };
    std::vector<std::vector<double>> paths;
    for (uint32_t period : {10u, 20u, 25u, 50u}) {
        pad = Gamepad();
        start({"pad"});
        std::vector<double> path;
        size_t next = 0;
        for (uint32_t now = 0; now <= 1000; now += period) {
            step(now);
            for (; next < history.size() && history[next].at <= now; ++next)
                send(history[next].event);
            if (now % 100 == 0) {
                path.push_back(pad.x);
                path.push_back(pad.y);
            }
        }
        paths.push_back(path);
    }
    // 300 ms at full speed to the right: 320 / 1.2 * 0.3 = 80 game pixels from the centre.
    EXPECT_NEAR(paths[0][2 * 3], 160 + 80, 1e-9);
    for (size_t i = 1; i < paths.size(); ++i) {
        ASSERT_EQ(paths[i].size(), paths[0].size());
        for (size_t j = 0; j < paths[0].size(); ++j)
            EXPECT_NEAR(paths[i][j], paths[0][j], 1e-9) << "rate " << i << ", sample " << j;
    }
}

TEST_F(Pad, MotionReachesTheGameInWholeGamePixelsAndTheSpriteFollows)
{
    start({"pad"});
    step(0);
    send(joyAxisEvent(0, 0, 32767));
    // 12 ms at 320 / 1.2 = 266.7 pixels a second: 3.2 pixels.
    step(12);
    step(13);  // 0.27 more: still game pixel 163
    EXPECT_THAT(callsStartingWith("game.mouseMove"), ElementsAre("game.mouseMove(163,100)"));
    EXPECT_EQ(sprite.x, int(floor(pad.x * 2)));
    EXPECT_EQ(sprite.y, int(floor(100 * 2.4)));
    // No pad, no motion, whatever the axes said before.
    fakeSdl().pads.clear();
    padScan(pad, 2000, game);
    step(2100);
    EXPECT_EQ(callsStartingWith("game.mouseMove").size(), 1u);
}

TEST_F(Pad, ThePointerStaysInTheFrameAndTheSpriteOffTheBars)
{
    geometry = barred;
    ASSERT_EQ(geometry.picture.x, 180);
    struct Case {
        const char* what;
        Sint16 x, y;
        Point game;
        Point sprite;
    } cases[] = {
        {"up and left", -32768, -32768, {0, 0}, {180, 0}},
        {"down and right", 32767, 32767, {319, 199}, {180 + 639, 479}},
    };
    for (const Case& c : cases) {
        pad = Gamepad();
        callLog().clear();
        start({"pad"});
        step(0);
        send(joyAxisEvent(0, 0, c.x));
        send(joyAxisEvent(0, 1, c.y));
        // Long past the edge, in frames and in one long stall.
        for (uint32_t now = 10; now <= 3000; now += 10)
            step(now);
        step(100000);
        const std::vector<std::string> moves = callsStartingWith("game.mouseMove");
        ASSERT_FALSE(moves.empty()) << c.what;
        EXPECT_EQ(moves.back(), "game.mouseMove(" + std::to_string(c.game.x) + "," + std::to_string(c.game.y) + ")")
            << c.what;
        EXPECT_EQ(sprite.x, c.sprite.x) << c.what;
        EXPECT_EQ(sprite.y, c.sprite.y) << c.what;
    }
}

TEST_F(Pad, TheMouseAndThePadTakeTurns)
{
    start({"pad"});
    step(0);
    // The mouse at window (400, 241): game pixel (200, 100).
    EXPECT_FALSE(padEvent(pad, motionEvent(400, 241), geometry, game));
    send(joyAxisEvent(0, 1, 32767));
    step(30);  // 8 pixels down from the pixel's centre
    EXPECT_THAT(callsStartingWith("game.mouseMove"), ElementsAre("game.mouseMove(200,108)"));
}

TEST_F(Pad, ButtonsGiveTheirCodesThroughTheMapAndItsOverrides)
{
    PadSettings settings;
    std::string problem;
    ASSERT_TRUE(applyPadSetting(settings, "pad_button_3", "return", &problem));
    ASSERT_TRUE(applyPadSetting(settings, "pad_button_0", "none", &problem));
    ASSERT_TRUE(applyPadSetting(settings, "pad_button_9", "Space", &problem));
    ASSERT_EQ(problem, "");
    start({"pad"}, settings);
    struct Case {
        const char* what;
        int button;
        std::vector<std::string> calls;  // for a press and then its release
    } cases[] = {
        {"east", 1, {inputCall(MouseRight, 1), inputCall(MouseRight, 0)}},
        {"west", 2, {inputCall(KeySpace, 1), inputCall(KeySpace, 0)}},
        {"north, mapped to return", 3, {inputCall(KeyReturn, 1), inputCall(KeyReturn, 0)}},
        {"left shoulder", 4, {inputCall(KeyM, 1), inputCall(KeyM, 0)}},
        {"right shoulder", 5, {inputCall(MouseRight, 1), inputCall(MouseRight, 0)}},
        {"back", 6, {inputCall(KeyEscape, 1), inputCall(KeyEscape, 0)}},
        {"start", 7, {inputCall(KeyReturn, 1), inputCall(KeyReturn, 0)}},
        {"south, mapped to none", 0, {}},
        {"8: unmapped by default", 8, {}},
        {"9, mapped", 9, {inputCall(KeySpace, 1), inputCall(KeySpace, 0)}},
        {"31, the last one a map holds", 31, {}},
        {"past the map", 200, {}},
    };
    for (const Case& c : cases) {
        callLog().clear();
        press(c.button);
        press(c.button, false);
        EXPECT_EQ(gameInput(), c.calls) << c.what;
    }
}

TEST_F(Pad, ACodeHeldTwiceIsPressedOnceAndReleasedOnce)
{
    start({"pad"});
    press(1);
    press(1);  // a repeated press, as a pad reopened may send
    press(5);
    press(1, false);
    EXPECT_THAT(gameInput(), ElementsAre(inputCall(MouseRight, 1)));
    press(5, false);
    press(5, false);
    EXPECT_THAT(gameInput(), ElementsAre(inputCall(MouseRight, 1), inputCall(MouseRight, 0)));
}

TEST_F(Pad, AMappedAxisPressesPastHalfItsTravel)
{
    PadSettings settings;
    std::string problem;
    ASSERT_TRUE(applyPadSetting(settings, "pad_axis_2", "mouse_left", &problem));  // a trigger, resting at one end
    ASSERT_TRUE(applyPadSetting(settings, "pad_axis_3", "m", &problem));           // a stick, resting in the middle
    start({"pad"}, settings);
    struct Step {
        int axis;
        Sint16 value;
        std::vector<std::string> calls;
    } steps[] = {
        {2, -32768, {}},
        {2, -1000, {}},
        {2, 1000, {inputCall(MouseLeft, 1)}},
        {2, 0, {}},  // not let go on the threshold itself
        {2, -32768, {inputCall(MouseLeft, 0)}},
        {3, 0, {}},
        {3, 16000, {}},
        {3, 20000, {inputCall(KeyM, 1)}},
        {3, -32768, {inputCall(KeyM, 0)}},
        {5, 32767, {}},  // the other trigger: unmapped, ignored
    };
    for (const Step& s : steps) {
        callLog().clear();
        send(joyAxisEvent(0, Uint8(s.axis), s.value));
        EXPECT_EQ(gameInput(), s.calls) << "axis " << s.axis << " at " << s.value;
    }
    // A mapped stick axis no longer moves the pointer.
    ASSERT_TRUE(applyPadSetting(settings, "pad_axis_0", "space", &problem));
    pad = Gamepad();
    start({"pad"}, settings);
    step(0);
    send(joyAxisEvent(0, 0, 32767));
    step(500);
    EXPECT_THAT(callsStartingWith("game.mouseMove"), IsEmpty());
}

TEST_F(Pad, OnlyTheChosenPadIsHeard)
{
    PadSettings second;
    std::string problem;
    ASSERT_TRUE(applyPadSetting(second, "gamepad", "2", &problem));
    start({"first", "second"}, second);
    EXPECT_EQ(pad.index, 1);
    EXPECT_THAT(callsStartingWith("SDL_JoystickOpen"), ElementsAre("SDL_JoystickOpen(1)"));
    send(joyButtonEvent(SDL_JOYBUTTONDOWN, 0, 0));
    send(joyAxisEvent(0, 0, 32767));
    send(joyButtonEvent(SDL_JOYBUTTONDOWN, 1, 2));
    EXPECT_THAT(gameInput(), ElementsAre(inputCall(KeySpace, 1)));
    EXPECT_EQ(pad.axes[0], 0);

    // Off: the subsystem is never started.
    PadSettings off;
    ASSERT_TRUE(applyPadSetting(off, "gamepad", "off", &problem));
    pad = Gamepad();
    callLog().clear();
    start({"pad"}, off);
    padScan(pad, 60000, game);
    EXPECT_THAT(callsStartingWith("SDL_InitSubSystem"), IsEmpty());
    EXPECT_FALSE(padEvent(pad, plainEvent(SDL_KEYDOWN), geometry, game));
}

TEST_F(Pad, APadThatGoesReleasesEverythingItHeld)
{
    PadSettings settings;
    std::string problem;
    ASSERT_TRUE(applyPadSetting(settings, "pad_axis_5", "mouse_left", &problem));
    start({"pad"}, settings);
    press(4);  // KeyM
    press(1);  // MouseRight
    press(5);  // MouseRight again
    send(joyAxisEvent(0, 5, -32768));
    send(joyAxisEvent(0, 5, 32767));  // MouseLeft
    send(joyAxisEvent(0, 0, 32767));  // and the stick deflected
    callLog().clear();
    fakeSdl().pads.clear();  // unplugged in the middle of it all
    padScan(pad, 2000, game);
    EXPECT_THAT(callsStartingWith("game.input"),
                ElementsAre(inputCall(MouseLeft, 0), inputCall(MouseRight, 0), inputCall(KeyM, 0)));
    EXPECT_THAT(callsStartingWith("notice"), ElementsAre("notice(0)"));
    EXPECT_EQ(fakeSdl().openJoysticks, 0);
    // Its late releases and motion are nobody's now.
    callLog().clear();
    send(joyButtonEvent(SDL_JOYBUTTONUP, 0, 4));
    step(2100);
    step(2200);
    EXPECT_THAT(callsStartingWith("game."), IsEmpty());
}

TEST_F(Pad, TheSamePadKeepsItsPressesAcrossAScanAndAnotherOneDoesNot)
{
    start({"pad"});
    press(4);
    padScan(pad, 2000, game);
    EXPECT_EQ(fakeSdl().openJoysticks, 1);
    press(4, false);
    EXPECT_THAT(gameInput(), ElementsAre(inputCall(KeyM, 1), inputCall(KeyM, 0)));
    EXPECT_THAT(callsStartingWith("notice"), ElementsAre("notice(1)"));

    callLog().clear();
    press(6);
    fakeSdl().pads = {"another pad"};
    padScan(pad, 4000, game);
    EXPECT_THAT(gameInput(), ElementsAre(inputCall(KeyEscape, 1), inputCall(KeyEscape, 0)));
    EXPECT_THAT(callsStartingWith("notice"), IsEmpty());  // a pad was open all along
}

TEST_F(Pad, TheSubsystemStartsAgainEveryTwoSecondsAndFindsANewPad)
{
    start({}, PadSettings(), 1000);
    EXPECT_THAT(callsStartingWith("SDL_InitSubSystem"), ElementsAre("SDL_InitSubSystem(512)"));
    EXPECT_EQ(pad.joystick, nullptr);
    struct Step {
        uint32_t now;
        bool plugged;
        int scans;  // SDL_InitSubSystem calls so far, the first one included
        bool open;
    } steps[] = {
        {1100, false, 1, false}, {2999, false, 1, false}, {3000, false, 2, false}, {3500, true, 2, false},
        {4999, true, 2, false},  {5000, true, 3, true},   {6999, true, 3, true},   {7000, true, 4, true},
    };
    for (const Step& s : steps) {
        if (s.plugged)
            fakeSdl().pads = {"pad"};
        padScan(pad, s.now, game);
        EXPECT_EQ(callsStartingWith("SDL_InitSubSystem").size(), size_t(s.scans)) << "at " << s.now;
        EXPECT_EQ(pad.joystick != nullptr, s.open) << "at " << s.now;
    }
    EXPECT_THAT(callsStartingWith("notice"), ElementsAre("notice(1)"));
    EXPECT_THAT(callsStartingWith("SDL_JoystickEventState"),
                ElementsAre("SDL_JoystickEventState(1)", "SDL_JoystickEventState(1)"));

    // The tick counter wraps after 49 days; the period still holds across it.
    pad = Gamepad();
    callLog().clear();
    start({}, PadSettings(), 0xFFFFFF00u);
    padScan(pad, 0x100u, game);
    EXPECT_EQ(callsStartingWith("SDL_InitSubSystem").size(), 1u);
    padScan(pad, 0xFFFFFF00u + padScanPeriodMs, game);
    EXPECT_EQ(callsStartingWith("SDL_InitSubSystem").size(), 2u);
}

TEST_F(Pad, AScanTakesItsTimeFromThePauseBetweenFrames)
{
    start({});
    struct Case {
        Uint32 ticks;   // when the pause begins
        Uint32 scanMs;  // what starting the subsystem takes
        uint32_t left;  // of a 10 ms pause
    } cases[] = {{1000, 3, 10}, {2000, 3, 7}, {4000, 30, 0}, {5000, 30, 10}, {6000, 10, 0}};
    for (const Case& c : cases) {
        fakeSdl().ticks = c.ticks;
        fakeSdl().joystickInitMs = c.scanMs;
        EXPECT_EQ(padScanInPause(pad, game, 10), c.left) << "at " << c.ticks;
    }
}

TEST_F(Pad, ASubsystemThatWillNotStartIsTriedAgain)
{
    fakeSdl().joystickInitResult = -1;
    start({"pad"});
    EXPECT_EQ(pad.joystick, nullptr);
    fakeSdl().joystickInitResult = 0;
    padScan(pad, 2000, game);
    EXPECT_NE(pad.joystick, nullptr);
    EXPECT_THAT(callsStartingWith("notice"), ElementsAre("notice(1)"));
}

TEST_F(Pad, FiveHundredEventsInOneFrame)
{
    start({"pad"});
    step(0);
    for (int i = 0; i < 500; ++i) {
        send(joyAxisEvent(0, Uint8(i % 20), Sint16(i % 2 ? -32768 : 32767)));
        send(joyButtonEvent(i % 3 ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, 0, Uint8(i % 40)));
        send(joyHatEvent(0, Uint8(i % 3), Uint8(i)));
    }
    for (int b = 0; b < 40; ++b)
        press(b, false);
    step(1000);
    // Every press has its release, and the pointer is in the frame.
    std::vector<int> held(padCodeCount, 0);
    for (const std::string& call : gameInput()) {
        int code = 0, pressed = 0;
        ASSERT_EQ(sscanf(call.c_str(), "game.input(%d,%d)", &code, &pressed), 2);
        held[code] += pressed ? 1 : -1;
        EXPECT_GE(held[code], 0);
        EXPECT_LE(held[code], 1);
    }
    EXPECT_EQ(held, std::vector<int>(padCodeCount, 0));
    EXPECT_GE(pad.x, 0);
    EXPECT_LT(pad.x, frame.width);
    EXPECT_GE(pad.y, 0);
    EXPECT_LT(pad.y, frame.height);
}

}  // namespace
