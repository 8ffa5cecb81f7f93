// The frame loop's pacing, focus and sound settings, run in-process against the recording
// stand-ins: the stand-in clock is SDL's tick count, which only the sleeps, a swap that waits
// for its refresh and the game's scripted work move on.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_gl.h"
#include "fake_platform.h"
#include "fake_sdl.h"
#include "host/display_mode.h"
#include "recording_game.h"

int hostMain(int argc, char** argv);

namespace {

RecordingGame* currentGame;
GameStub* createGame()
{
    return currentGame;
}

// Milliseconds of the stand-in clock that tick number n takes.
std::map<int, Uint32> tickWork;

// Logs the game's calls, and before each tick and input the clock it began at.
void timedSink(const std::vector<std::string>& entry)
{
    if (entry[0] == "tick" || entry[0] == "input")
        logCall(entry[0] + " at " + std::to_string(fakeSdl().ticks));
    if (entry[0] == "tick")
        fakeSdl().ticks += tickWork[std::stoi(entry[1])];
    logGameCall(entry);
}

const char* const settingVariables[] = {"TESSIVAL_PACING", "TESSIVAL_VSYNC", "TESSIVAL_PAUSE_WHEN_INACTIVE",
                                        "TESSIVAL_MUTE_WHEN_INACTIVE", "TESSIVAL_VOLUME"};

class HostPacing : public ::testing::Test {
protected:
    GameScript script;

    void SetUp() override
    {
        script = GameScript();
        script.sink = timedSink;
        tickWork.clear();
        callLog().clear();
        fakeSdlReset();
        fakeGlReset();
        fakePlatformReset();
        for (const char* name : settingVariables)
            unsetenv(name);
        fakePlatform().creator = reinterpret_cast<void*>(&createGame);
    }
    void TearDown() override
    {
        fakeSdlReset();
        for (const char* name : settingVariables)
            unsetenv(name);
    }
    int run()
    {
        RecordingGame game(script);
        currentGame = &game;
        char name[] = "tessival";
        char* argv[] = {name, nullptr};
        return hostMain(1, argv);
    }
    // The clock at each tick.
    static std::vector<Uint32> tickTimes()
    {
        std::vector<Uint32> times;
        for (const std::string& line : callsStartingWith("tick at "))
            times.push_back(static_cast<Uint32>(std::stoul(line.substr(8))));
        return times;
    }
    static size_t count(const std::string& line)
    {
        return static_cast<size_t>(std::count(callLog().begin(), callLog().end(), line));
    }
    static size_t indexOf(const std::string& line)
    {
        const auto& log = callLog();
        return static_cast<size_t>(std::find(log.begin(), log.end(), line) - log.begin());
    }
};

std::vector<Uint32> fromFirst(std::vector<Uint32> times)
{
    const Uint32 first = times.empty() ? 0 : times.front();
    for (Uint32& time : times)
        time -= first;
    return times;
}

TEST_F(HostPacing, TicksSitOnTheGridWhateverTheyCost)
{
    struct Case {
        const char* what;
        const char* pacing;
        std::map<int, Uint32> work;
        std::vector<Uint32> expected;
    } cases[] = {
        {"steady, free ticks", nullptr, {}, {0, 10, 20, 30, 40, 50, 60}},
        {"steady, a 6 ms tick shortens the next sleep", "steady", {{3, 6}}, {0, 10, 20, 30, 40, 50, 60}},
        {"steady, a 200 ms tick moves the grid, no burst after it",
         "steady",
         {{3, 200}},
         {0, 10, 20, 220, 230, 240, 250}},
        {"steady, a tick that always takes 15 ms runs back to back",
         "steady",
         {{1, 15}, {2, 15}, {3, 15}, {4, 15}, {5, 15}, {6, 15}, {7, 15}},
         {0, 15, 30, 45, 60, 75, 90}},
        {"classic loses every tick's work", "classic", {{3, 6}}, {0, 10, 20, 36, 46, 56, 66}},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.pacing)
            setenv("TESSIVAL_PACING", c.pacing, 1);
        script.doneAfterTicks = 7;
        tickWork = c.work;
        EXPECT_EQ(run(), 0) << c.what;
        EXPECT_EQ(fromFirst(tickTimes()), c.expected) << c.what;
        EXPECT_EQ(count("SDL_GL_SwapBuffers()"), 7u) << c.what << ": one swap per tick";
        const bool steady = std::string(c.pacing ? c.pacing : "steady") == "steady";
        EXPECT_EQ(count("SDL_Delay(10)"), steady ? 0u : 7u) << c.what;
        // Only steady's exact sleeps need the system's finest timer.
        EXPECT_EQ(count("raiseTimerResolution()"), steady ? 1u : 0u) << c.what;
        EXPECT_EQ(count("restoreTimerResolution()"), steady ? 1u : 0u) << c.what;
        if (steady) {
            EXPECT_LT(indexOf("raiseTimerResolution()"), indexOf("game.tick(1)")) << c.what;
            EXPECT_LT(indexOf("game.tick(7)"), indexOf("restoreTimerResolution()")) << c.what;
        }
    }
}

TEST_F(HostPacing, InputArrivingDuringTheWaitReachesTheGameWithinAMillisecond)
{
    script.doneAfterTicks = 2;
    // The first drain is the first tick's; the wait after its swap drains at once and then
    // every millisecond.
    fakeSdl().drains = {{}, {}, {}, {keyEvent(SDL_KEYDOWN, SDLK_RETURN)}};
    EXPECT_EQ(run(), 0);
    const std::vector<std::string> times = callsStartingWith("input at ");
    ASSERT_EQ(times.size(), 1u);
    const std::vector<Uint32> ticks = tickTimes();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(std::stoul(times[0].substr(9)) - ticks[0], 2u) << "the input at its drain, not at the next tick";
    EXPECT_EQ(ticks[1] - ticks[0], 10u);
    // The last stretch before the second tick is the exact sleep; the game ended after it.
    EXPECT_EQ(callsStartingWith("sleepUntilExactly(+2000)").size(), 1u);
}

TEST_F(HostPacing, VsyncDrawsAtEachRefreshWithTheTicksDueBeforeIt)
{
    setenv("TESSIVAL_VSYNC", "on", 1);
    script.doneAfterTicks = 30;
    fakeSdl().refreshMs = 17;
    EXPECT_EQ(run(), 0);
    const std::vector<Uint32> ticks = fromFirst(tickTimes());
    ASSERT_EQ(ticks.size(), 30u);
    // Every tick on or just after its grid point, never two periods late.
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i], 10 * i) << "tick " << i;
        EXPECT_LT(ticks[i], 10 * i + 20) << "tick " << i;
    }
    const size_t swaps = count("SDL_GL_SwapBuffers()");
    EXPECT_GE(swaps, 30u * 10 / 17);
    EXPECT_LT(swaps, 30u) << "fewer draws than ticks at a refresh slower than the grid";
    // Between two swaps, one or two ticks.
    size_t ticksSinceSwap = 0;
    for (const std::string& line : callLog()) {
        if (line.rfind("game.tick(", 0) == 0)
            ++ticksSinceSwap;
        if (line == "SDL_GL_SwapBuffers()") {
            EXPECT_GE(ticksSinceSwap, 1u);
            EXPECT_LE(ticksSinceSwap, 2u);
            ticksSinceSwap = 0;
        }
    }
}

TEST_F(HostPacing, VsyncAsksForSwapControlBeforeEveryModeAndSaysWhenRefused)
{
    const std::string swapControl = "SDL_GL_SetAttribute(" + std::to_string(SDL_GL_SWAP_CONTROL) + ",1)";
    struct Case {
        const char* vsync;
        bool refused;
        size_t asked;
        std::string errors;
    } cases[] = {
        {"on", false, 2, ""},
        {"on", true, 2,  // asked again: a new mode may bring a context that takes it
         "tessival: vsync: the driver refused swap control (SDL reports 0); the clock alone paces the game\n"},
        {"off", false, 0, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        setenv("TESSIVAL_VSYNC", c.vsync, 1);
        // Long enough for the resize's mode, set once resizes have stopped for a while.
        script.doneAfterTicks = 3 + static_cast<int>(resizeSettleMs / 10);
        fakeSdl().refuseSwapControl = c.refused;
        fakeSdl().drains = {{}, {resizeEvent(800, 600)}};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.errors) << c.vsync << c.refused;
        EXPECT_EQ(count(swapControl), c.asked) << c.vsync << " refused " << c.refused;
        // Right before each mode, including the resize's.
        const auto& log = callLog();
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].rfind("SDL_SetVideoMode(", 0) == 0 && c.asked > 0) {
                ASSERT_GT(i, 0u);
                EXPECT_EQ(log[i - 1], swapControl) << log[i];
            }
        }
    }
}

TEST_F(HostPacing, FocusLossPausesOrMutesAsTheSettingsSay)
{
    struct Case {
        const char* what;
        const char* pause;
        const char* mute;
        bool paused, muted;
    } cases[] = {
        {"both off", nullptr, nullptr, false, false},
        {"pause", "yes", nullptr, true, true},
        {"mute", nullptr, "yes", false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.pause)
            setenv("TESSIVAL_PAUSE_WHEN_INACTIVE", c.pause, 1);
        if (c.mute)
            setenv("TESSIVAL_MUTE_WHEN_INACTIVE", c.mute, 1);
        script.doneAfterTicks = 40;
        script.soundCallback = true;
        // With vsync a draw may take up to five ticks due: a pause must not leave any due.
        setenv("TESSIVAL_VSYNC", "on", 1);
        // While away, for one paused step: keys, and a burst of the pointer in and out.
        std::vector<SDL_Event> away = {keyEvent(SDL_KEYDOWN, SDLK_SPACE), keyEvent(SDL_KEYUP, SDLK_SPACE)};
        for (int i = 0; i < 10; ++i)
            away.push_back(activeEvent(Uint8(i % 2), SDL_APPMOUSEFOCUS));
        fakeSdl().drains = {{}, {activeEvent(0, SDL_APPINPUTFOCUS)}, away, {activeEvent(1, SDL_APPINPUTFOCUS)}};
        EXPECT_EQ(run(), 0) << c.what;
        EXPECT_EQ(count("SDL_PauseAudio(1)"), c.muted ? 2u : 1u) << c.what << ": muted, and at the end";
        EXPECT_EQ(callsStartingWith("game.input").size(), c.paused ? 0u : 2u) << c.what;
        EXPECT_EQ(callsStartingWith("glColor4f(0.5").size() > 0, c.paused) << c.what << ": the frame dimmed";
        if (c.paused) {
            // No tick between the pause and the return.
            const size_t paused = indexOf("SDL_PauseAudio(1)");
            const auto& log = callLog();
            const size_t resumed = static_cast<size_t>(
                std::find(log.begin() + long(paused), log.end(), "SDL_PauseAudio(0)") - log.begin());
            ASSERT_LT(resumed, log.size());
            EXPECT_EQ(std::count_if(log.begin() + long(paused), log.begin() + long(resumed),
                                    [](const std::string& line) { return line.rfind("game.tick(", 0) == 0; }),
                      0)
                << c.what;
            // And the schedule starts again from the return: no ticks made up for the pause.
            const std::vector<Uint32> ticks = tickTimes();
            for (size_t i = 1; i < ticks.size(); ++i)
                EXPECT_GE(ticks[i] - ticks[i - 1], 10u) << c.what << ", tick " << i;
        }
    }
}

TEST_F(HostPacing, AMinimisedWindowIsNeverDrawnAndStillTicksInLongerSleeps)
{
    script.doneAfterTicks = 21;
    fakeSdl().drains = {{}, {activeEvent(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS)}};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count("SDL_GL_SwapBuffers()"), 1u) << "only the frame before the window went";
    const std::vector<Uint32> ticks = fromFirst(tickTimes());
    ASSERT_EQ(ticks.size(), 21u);
    EXPECT_EQ(ticks.back(), 200u) << "still a hundred ticks a second";
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 50u), 5) << "five at a time";
}

TEST_F(HostPacing, VolumeBelowFullPutsTheHostsCallbackInBetween)
{
    for (const char* volume : {"100", "50"}) {
        SetUp();
        setenv("TESSIVAL_VOLUME", volume, 1);
        script.doneAfterTicks = 1;
        script.soundCallback = true;
        RecordingGame game(script);
        currentGame = &game;
        char name[] = "tessival";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(hostMain(1, argv), 0);
        const bool direct = fakeSdl().openedSpec.callback == game.audioHook().callback;
        EXPECT_EQ(direct, std::string(volume) == "100") << volume;
    }
}

}  // namespace
