// Start-up, frame loop and shutdown of the host, run in-process against recording stand-ins
// for SDL, OpenGL and the platform layer, with a recording game object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_gl.h"
#include "fake_platform.h"
#include "fake_sdl.h"
#include "tessival/game_stub.h"
#include "host/display_mode.h"
#include "host/error_box.h"
#include "host/recording.h"
#include "platform/user_files.h"
#include "recording_game.h"

// Declared at global scope, outside the unnamed namespace, so that it names the host's own
// function. It is called as main would be, with a null after the last argument.
int hostMain(int argc, char** argv);

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Frames of 10 ms enough for a resize in the second one to be followed once resizes stop.
constexpr int settledFrames = 3 + static_cast<int>(resizeSettleMs / 10);

// A borrowed pointer: run() sets it just before hostMain, and the fixture's unique_ptr owns the
// object. A plain function such as createGame cannot reach the fixture, hence the global.
RecordingGame* currentGame;
GameStub* createGame()
{
    return currentGame;
}
// A creator that exists but fails, for the case where the symbol is found and the game is not.
GameStub* createNothing()
{
    return nullptr;
}

// Each test fills in the script and the fakes, calls run(), and then reads the call log. The log
// is shared by the game, SDL, OpenGL and platform fakes, so the order of calls across them can be
// compared.
class HostMain : public ::testing::Test {
protected:
    GameScript script;  // what the game does; each test sets it before run()
    // Kept after run() returns, so a test can still ask the game about its state, as the palette
    // test does.
    std::unique_ptr<RecordingGame> game;

    // Tests that loop over cases call this again for each one, so it must undo whatever a case can
    // change. Settings made before such a call are lost; cases make theirs after it.
    void SetUp() override
    {
        script = GameScript();
        script.sink = logGameCall;
        // One frame is the default length of a run; tests that need more raise it.
        script.doneAfterTicks = 1;
        game.reset();
        callLog().clear();
        fakeSdlReset();
        fakeGlReset();
        fakePlatformReset();
        // This buffer is global and outlives a run, so text left by one case would be shown as the
        // error of the next.
        memset(errorText, 0, sizeof errorText);
        // A case that sets a variable and then fails must not leave it to the next one.
        for (const char* name : {"TESSIVAL_SCALE", "TESSIVAL_FILTER", "TESSIVAL_FULLSCREEN", "TESSIVAL_SCREENSHOT",
                                 "TESSIVAL_REMEMBER_WINDOW", "SDL_VIDEODRIVER", "TESSIVAL_PACING", "TESSIVAL_VSYNC",
                                 "TESSIVAL_PAUSE_WHEN_INACTIVE", "TESSIVAL_MUTE_WHEN_INACTIVE", "TESSIVAL_VOLUME"})
            unsetenv(name);
        // The creator is handed over as a void*, the form in which a symbol lookup gives an
        // address; the host casts it back before calling it.
        fakePlatform().creator = reinterpret_cast<void*>(&createGame);
        // Each run remembers its window for the next: every case starts without a record.
        remove(windowStateFilePath().c_str());
    }
    void TearDown() override
    {
        fakeSdlReset();
        // The box at process exit reads this buffer, and one test leaves it full with no
        // terminating NUL.
        memset(errorText, 0, sizeof errorText);
    }

    // Builds a new game from the script as it is now, so later changes to the script do not reach
    // it. Returns the host's exit status.
    int run(std::vector<const char*> args = {})
    {
        game = std::make_unique<RecordingGame>(script);
        currentGame = game.get();
        std::vector<char*> argv{const_cast<char*>("tessival")};
        for (const char* a : args)
            argv.push_back(const_cast<char*>(a));
        // The null that ends argv is not counted: run({"a", "b"}) makes four entries and passes an
        // argc of 3.
        argv.push_back(nullptr);
        return hostMain(static_cast<int>(argv.size() - 1), argv.data());
    }

    // Position of the first such line. A missing line fails the test but returns the log's size,
    // so the comparison that asked goes on. Since only the first match counts, an order check says
    // nothing about later repeats.
    static size_t indexOf(const std::string& line)
    {
        const auto& log = callLog();
        auto it = std::find(log.begin(), log.end(), line);
        EXPECT_NE(it, log.end()) << "no call " << line;
        return static_cast<size_t>(it - log.begin());
    }
    // The first upload of the screen texture (the cursor's strip is GL_LUMINANCE_ALPHA).
    static const FakeGlUpload* firstScreenUpload()
    {
        // The result points into the fake's own list, so it must be used before the next reset.
        for (const FakeGlUpload& upload : fakeGlUploads())
            if (upload.format == GL_RGB)
                return &upload;
        // Nothing was uploaded for the screen; callers check for null before reading the bytes.
        return nullptr;
    }
    // Matches whole lines, unlike callsStartingWith, which takes a prefix.
    static size_t count(const std::string& line)
    {
        return static_cast<size_t>(std::count(callLog().begin(), callLog().end(), line));
    }
    static size_t ticks() { return callsStartingWith("game.tick(").size(); }
};

TEST_F(HostMain, PassesFourArgumentsWithDefaultsAndDropsTheRest)
{
    // The game gets exactly four arguments; missing ones become ".", null, "." and null by
    // position. Just the first "--" belongs to the host: in the last case the second one arrives
    // as the game's first argument.
    struct Case {
        std::vector<const char*> given;
        std::vector<std::string> passed;
    } cases[] = {
        {{}, {".", "(null)", ".", "(null)"}},
        {{"a", "b"}, {"a", "b", ".", "(null)"}},
        {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d"}},
        // The host's options, and the "--" that ends them, are not the game's.
        {{"--", "--record", "b"}, {"--record", "b", ".", "(null)"}},
        {{"--", "--"}, {"--", "(null)", ".", "(null)"}},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(run(c.given), 0);
        // The count passed to init is 4 in each case, however many arguments were given.
        EXPECT_EQ(
            callsStartingWith("game.init("),
            std::vector<std::string>{gameCallLine({"init", "4", c.passed[0], c.passed[1], c.passed[2], c.passed[3]})});
    }
}

TEST_F(HostMain, ABadHostOptionEndsWithTheUsageStatusBeforeTheModuleLoads)
{
    ::testing::internal::CaptureStderr();
    // Zero lies just below the accepted range. Status 2 sets a wrong command line apart from the
    // failures of a run, which end with 1.
    EXPECT_EQ(run({"--frames", "0"}), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tessival: --frames: \"0\" is not a whole number from 1 to 1000000000\n");
    EXPECT_EQ(count("loadModule(tessival.so)"), 0u);
}

// The clock the host handed over, or null until it has. The test clears it before each run so that
// a clock from the previous run cannot be read.
TessivalClockFn givenClock;
std::vector<int64_t> clockAtTicks;  // the game's clock as each tick begins
// Plays the module's GameStub_useClock: the call is logged, so its place before init can be
// checked, and the function is kept for logWithClock.
void takeClock(TessivalClockFn now)
{
    logCall("GameStub_useClock()");
    givenClock = now;
}
void logWithClock(const std::vector<std::string>& entry)
{
    // The first word of an entry is the name of the game's call. The clock is read before the
    // entry is passed on, and skipped when none was given.
    if (entry[0] == "tick" && givenClock)
        clockAtTicks.push_back(givenClock());
    logGameCall(entry);
}

TEST_F(HostMain, TheGameGetsTheClockBeforeInitAndARecordedGameKeepsTimeByTicks)
{
    fakePlatform().useClock = reinterpret_cast<void*>(&takeClock);
    script.sink = logWithClock;
    script.doneAfterTicks = 4;
    std::filesystem::create_directories(getenv("HOME"));
    // A recording's header carries a hash of the module, so a recorded run needs a path to a file
    // that can be read; on Linux the running program is one.
    fakePlatform().modulePath = "/proc/self/exe";
    const std::string recording = std::string(getenv("HOME")) + "/clock-test.rec";
    // Four ticks on the tick clock read 0, 10, 20 and 30: the first tick sees the start, and each
    // finished tick adds 10 ms.
    const struct {
        std::vector<const char*> args;
        std::vector<int64_t> expected;  // empty: a steady clock, checked below
    } cases[] = {
        {{"--record", recording.c_str()}, {0, 10, 20, 30}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        givenClock = nullptr;
        clockAtTicks.clear();
        EXPECT_EQ(run(c.args), 0);
        EXPECT_LT(indexOf("GameStub_useClock()"), indexOf("game.init(4,.,(null),.,(null))"));
        // Stops here if a tick ran without a clock, since back() below needs an element.
        ASSERT_EQ(clockAtTicks.size(), 4u);
        if (!c.expected.empty()) {
            EXPECT_EQ(clockAtTicks, c.expected);
            continue;
        }
        // The stand-in's frame delay does not sleep, so a steady clock has hardly moved.
        EXPECT_NE(clockAtTicks, cases[0].expected);
        // A steady clock may repeat a value between two quick ticks but may not go back.
        for (size_t i = 1; i < clockAtTicks.size(); ++i)
            EXPECT_GE(clockAtTicks[i], clockAtTicks[i - 1]);
        EXPECT_LT(clockAtTicks.back(), 1000);
    }
}

TEST_F(HostMain, StartsInOrder)
{
    EXPECT_EQ(run(), 0);
    // Each step is compared with the one before it, so other calls may come in between. The 48
    // asks SDL for video and audio together, and 18 is the OpenGL and resizable flags of
    // windowFlags below.
    const std::vector<std::string> steps = {
        "loadModule(tessival.so)",
        "findSymbol(GameStub_create)",
        "game.init(4,.,(null),.,(null))",
        "SDL_Init(48)",
        "game.getAudioHook(22050,32784,lock)",
        "SDL_ShowCursor(0)",
        "SDL_WM_SetCaption(Tessival,null)",
        "game.getVideoInfo(320,200)",
        "SDL_GL_SetAttribute(5,1)",
        "SDL_SetVideoMode(640,480,0,18)",
        "glGetString(GL_EXTENSIONS)",
        "game.isDone(0)",
    };
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT(indexOf(steps[i - 1]), indexOf(steps[i])) << steps[i - 1] << " before " << steps[i];
    // Sound and video start in one call, and with both working neither is closed and started
    // again.
    EXPECT_EQ(count("SDL_Init(48)"), 1u);
    EXPECT_EQ(callsStartingWith("SDL_QuitSubSystem").size(), 0u);
}

TEST_F(HostMain, OneFrameRunsTheLoopStepsInOrder)
{
    // classic pacing: the frame ends with its fixed sleep.
    setenv("TESSIVAL_PACING", "classic", 1);
    // The blending steps in the list belong to the cursor, so it has to be visible for them to
    // appear.
    script.cursorVisible = true;
    EXPECT_EQ(run(), 0);
    const std::vector<std::string> steps = {
        "game.isDone(0)",
        "SDL_PollEvent()",
        "game.tick(1)",
        "glTexImage2D",
        "glEnable(GL_TEXTURE_2D)",
        "glViewport(0,0,640,480)",
        "glMatrixMode(GL_PROJECTION)",
        "glOrtho(0,640,480,0,0,1)",
        "glMatrixMode(GL_MODELVIEW)",
        "glClear(GL_COLOR_BUFFER_BIT)",
        "glBindTexture(GL_TEXTURE_2D,2)",
        "glEnable(GL_BLEND)",
        "glBlendFunc(GL_SRC_ALPHA,GL_ONE_MINUS_SRC_ALPHA)",
        "SDL_GL_SwapBuffers()",
        "SDL_Delay(10)",
    };
    const auto& log = callLog();
    size_t at = 0;
    for (const std::string& step : steps) {
        // Searches onward from the last match and compares prefixes, so a step may leave out
        // arguments that vary, as glTexImage2D does. Calls not in the list may lie between two
        // steps.
        auto it = std::find_if(log.begin() + static_cast<long>(at), log.end(),
                               [&](const std::string& line) { return line.compare(0, step.size(), step) == 0; });
        ASSERT_NE(it, log.end()) << "missing, or out of order: " << step;
        at = static_cast<size_t>(it - log.begin());
    }
}

TEST_F(HostMain, HiddenCursorIsNotDrawn)
{
    EXPECT_EQ(run(), 0);
    // Blending is switched on for the cursor's sprite alone, so its absence shows that no sprite
    // was drawn.
    EXPECT_EQ(count("glEnable(GL_BLEND)"), 0u);
}

TEST_F(HostMain, DoneAtFirstCheckReadsNoEventAndDrawsNothing)
{
    // The game is done before its first tick, so the loop must ask isDone before it polls, ticks
    // or draws. The shutdown still has to run once.
    script.doneAfterTicks = 0;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(callsStartingWith("SDL_PollEvent").size(), 0u);
    EXPECT_EQ(ticks(), 0u);
    EXPECT_EQ(count("SDL_GL_SwapBuffers()"), 0u);
    EXPECT_EQ(count("game.shutdown(0)"), 1u);
}

TEST_F(HostMain, QuitEndsTheLoopAfterTheInputQueuedBehindIt)
{
    // A limit far away, so that only the quit event can end the loop.
    script.doneAfterTicks = 100;
    // Each inner list is one drain of the event queue. The quit stands first in the second one,
    // and the two inputs behind it must still reach the game, though no further tick or frame
    // follows.
    fakeSdl().drains = {
        {},
        {plainEvent(SDL_QUIT), keyEvent(SDL_KEYDOWN, SDLK_RETURN), buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)}};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ticks(), 1u);
    EXPECT_LT(indexOf("game.input(4,1)"), indexOf("game.shutdown(0)"));
    EXPECT_LT(indexOf("game.input(1,0)"), indexOf("game.shutdown(0)"));
    EXPECT_EQ(count("SDL_GL_SwapBuffers()"), 1u);
}

TEST_F(HostMain, ResizeChangesScaleViewportAndTheMotionBehindIt)
{
    // The mode follows once resizes have stopped for a while: frames enough for that.
    script.doneAfterTicks = settledFrames;
    // The motion behind the resize must use the new size: (400, 300) in 800 x 600 is (160, 100) in
    // a 320 x 200 frame. With the old 640 x 480 it would come out as (200, 125).
    fakeSdl().drains = {{}, {resizeEvent(800, 600), motionEvent(400, 300)}};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count("SDL_SetVideoMode(800,600,0,18)"), 1u);
    EXPECT_EQ(count("game.mouseMove(160,100)"), 1u);
    EXPECT_LT(indexOf("glViewport(0,0,800,600)"), indexOf("game.shutdown(0)"));
    // The projection is set again after the mode: a new surface may come with a new context.
    const auto& log = callLog();
    const auto modeSet = log.begin() + static_cast<long>(indexOf("SDL_SetVideoMode(800,600,0,18)"));
    // The search starts at the mode change, so a projection set before it does not count.
    EXPECT_NE(std::find(modeSet, log.end(), "glOrtho(0,800,600,0,0,1)"), log.end());
}

TEST_F(HostMain, EventsOtherThanInputQuitAndResizeAreIgnored)
{
    script.doneAfterTicks = 2;
    // These arrive in the middle of the run, and both ticks must still take place: none of them
    // may be taken for a quit.
    fakeSdl().drains = {{},
                        {plainEvent(SDL_ACTIVEEVENT), plainEvent(SDL_VIDEOEXPOSE), plainEvent(SDL_USEREVENT),
                         plainEvent(SDL_SYSWMEVENT)}};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ticks(), 2u);
    EXPECT_EQ(callsStartingWith("game.input").size() + callsStartingWith("game.mouseMove").size(), 0u);
}

TEST_F(HostMain, FlaggedPaletteReachesTheSameFramesUploadAndIsCleared)
{
    // The game flags its palette in its first tick.
    EXPECT_EQ(run(), 0);
    // The game raised the flag and the host must lower it once it has taken the palette.
    EXPECT_EQ(game->paletteFlag(), 0);
    const FakeGlUpload* first = firstScreenUpload();
    ASSERT_NE(first, nullptr);
    // The texture's first upload has to be a full one, as there is nothing yet to update in part.
    EXPECT_FALSE(first->sub);
    ASSERT_GE(first->bytes.size(), 2u);
    // Two bytes make one pixel, low byte first, with red in the top five bits: 0xF800 is full red
    // and nothing else.
    EXPECT_EQ(first->bytes[0] | first->bytes[1] << 8, 0xF800) << "colour 1 in red, from the palette of that tick";
}

TEST_F(HostMain, UnflaggedPaletteShowsBlack)
{
    // The game still has its palette but does not announce it, so the host keeps the black one it
    // began with.
    script.flagPalette = false;
    EXPECT_EQ(run(), 0);
    const FakeGlUpload* first = firstScreenUpload();
    ASSERT_NE(first, nullptr);
    const std::vector<uint8_t>& bytes = first->bytes;
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(HostMain, ShutsDownInOrderWithTexturesGoneBeforeSdlQuit)
{
    EXPECT_EQ(run(), 0);
    // Sound ends before the game's shutdown, since the callback uses the game. Textures go before
    // SDL_Quit, which takes the OpenGL context with it, and the module goes last because the
    // game's code lives in it.
    const std::vector<std::string> steps = {
        "SDL_PauseAudio(1)",     "SDL_LockAudio()",       "SDL_UnlockAudio()", "SDL_CloseAudio()", "game.shutdown(0)",
        "glDeleteTextures(1,2)", "glDeleteTextures(1,1)", "SDL_Quit()",        "unloadModule()",
    };
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT(indexOf(steps[i - 1]), indexOf(steps[i])) << steps[i - 1] << " before " << steps[i];
    EXPECT_EQ(callLog().back(), "unloadModule()");
}

TEST_F(HostMain, ShutdownWaitsForACallbackThatIsStillRunning)
{
    // The device's first callback blocks until something releases it, and here only taking
    // the audio lock does: a host that went on to the game's shutdown without waiting for the
    // callback would find it still running.
    script.soundCallback = true;
    script.callbackWaitsForRelease = true;
    fakeSdl().audioThread = true;
    // Taking the lock releases the blocked callback. The hook reaches the game through the
    // fixture, which still owns it while hostMain runs.
    fakeSdl().onLockAudio = [this] { game->releaseCallbacks(); };
    EXPECT_EQ(run(), 0);
    // Shows that the callback had really begun before the host started closing the sound;
    // otherwise there would be nothing to wait for.
    EXPECT_LT(indexOf("game.callback(null,8192)"), indexOf("SDL_PauseAudio(1)"));
    EXPECT_THAT(callsStartingWith("game.shutdown"), ElementsAre("game.shutdown(0)"))
        << "1: the game's shutdown began while its callback was running";
}

TEST_F(HostMain, InitFailureStopsBeforeSdl)
{
    // The game's own number does not become the exit status: 3 ends as 1. A game whose init failed
    // gets no shutdown call, but its module is still unloaded.
    script.initResult = 3;
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(callsStartingWith("SDL_").size(), 0u);
    EXPECT_EQ(callsStartingWith("gl").size(), 0u);
    EXPECT_EQ(callsStartingWith("game.shutdown").size(), 0u);
    EXPECT_EQ(callLog().back(), "unloadModule()");
}

// The box comes from the exit handler, so these run the whole process.
TEST_F(HostMain, InitFailureWithTextShowsItAtExit)
{
    script.initResult = 1;
    script.initText = "no such level";
    // The statement runs in a child process, whose standard error is matched against the pattern;
    // the fake box writes its title and text there.
    EXPECT_EXIT(exit(run()), ::testing::ExitedWithCode(1), "box Tessival: no such level");
}

TEST_F(HostMain, InitFailureWithoutTextShowsNoBox)
{
    script.initResult = 1;
    // The number of boxes is printed by the child, because its memory is gone when the parent
    // looks. The pattern covers the whole output, so a box shown later, during exit, would fail
    // the test as well.
    EXPECT_EXIT(
        {
            int status = run();
            fprintf(stderr, "boxes %d\n", fakePlatform().boxes);
            exit(status);
        },
        ::testing::ExitedWithCode(1), "^boxes 0\n$");
}

TEST_F(HostMain, TextWrittenDuringTheRunShowsAfterANormalEnd)
{
    // Init succeeds here, so the status stays 0: the text alone brings up the box.
    script.runText = "saved game is damaged";
    EXPECT_EXIT(exit(run()), ::testing::ExitedWithCode(0), "box Tessival: saved game is damaged");
}

TEST_F(HostMain, BoxReadsNoFurtherThanTheBuffer)
{
    memset(errorText, 'x', sizeof errorText);  // no terminating NUL
    showErrorBox();
    // Exactly the size of the buffer, with nothing read from beyond it and nothing cut off.
    EXPECT_EQ(fakePlatform().boxText, std::string(sizeof errorText, 'x'));
}

TEST_F(HostMain, ModuleFailuresEndWithStatusOneAndSayWhy)
{
    // The three stages at which the module can fail: it does not load, it has no creator, or the
    // creator returns null. The first two add the loader's reason; the third has none to give.
    struct Case {
        bool loadFails;
        void* creator;
        const char* line;
    } cases[] = {
        {true, nullptr, "tessival: cannot load the game module tessival.so: fake loader reason\n"},
        {false, nullptr, "tessival: the game module tessival.so has no GameStub_create: fake loader reason\n"},
        {false, reinterpret_cast<void*>(&createNothing), "tessival: GameStub_create in tessival.so returned no game\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        fakePlatform().loadFails = c.loadFails;
        fakePlatform().creator = c.creator;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(callsStartingWith("game.").size(), 0u);
        EXPECT_EQ(callsStartingWith("SDL_").size(), 0u);
        // Whatever was loaded must be unloaded, and a failed load leaves nothing to unload.
        EXPECT_EQ(count("unloadModule()"), c.loadFails ? 0u : 1u);
    }
}

TEST_F(HostMain, NoWindowShutsDownInOrderAndSaysWhy)
{
    // Either video is not up, or it is up and the mode is refused. Both end in the same message,
    // with SDL's own reason at its end.
    struct Case {
        bool videoStarts;
        bool videoModeFails;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SetUp();
        fakeSdl().videoStarts = c.videoStarts;
        fakeSdl().videoModeFails = c.videoModeFails;
        fakeSdl().error = "No OpenGL support in video driver";
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "tessival: cannot open an OpenGL window: No OpenGL support in video driver\n");
        EXPECT_EQ(callsStartingWith("gl").size(), 0u);
        EXPECT_EQ(callsStartingWith("game.isDone").size(), 0u);
        // Attributes are for a window about to be opened, so without video none may be set.
        EXPECT_EQ(count("SDL_GL_SetAttribute(5,1)"), c.videoStarts ? 1u : 0u);
        // By now the sound is open and the game initialised, so this early end needs the same
        // order as a normal one.
        EXPECT_LT(indexOf("SDL_PauseAudio(1)"), indexOf("game.shutdown(0)"));
        EXPECT_LT(indexOf("game.shutdown(0)"), indexOf("SDL_Quit()"));
        EXPECT_EQ(callLog().back(), "unloadModule()");
    }
}

// Every refusal after a successful init: status 1, one line, the game's shutdown, SDL closed.
void expectRefusal(const std::string& stderrText, const std::string& line)
{
    EXPECT_EQ(stderrText, "tessival: " + line + "\n");
    const auto& log = callLog();
    // The game must hear its shutdown while SDL is still there, which is why the two positions are
    // compared.
    const auto shutdown = std::find(log.begin(), log.end(), "game.shutdown(0)");
    const auto quit = std::find(log.begin(), log.end(), "SDL_Quit()");
    EXPECT_NE(shutdown, log.end()) << line;
    EXPECT_LT(shutdown, quit) << line;
    EXPECT_EQ(callsStartingWith("game.isDone").size(), 0u) << line;
}

TEST_F(HostMain, FrameTheHostCannotShowIsRefusedBeforeAnyWindow)
{
    // Each side is checked by itself. In the fourth case 1073741824 times 8 is 2 to the power 33,
    // which does not fit in 32 bits, so a check of the product could let it through.
    struct Case {
        int width, height;
        const char* nulled;
        const char* line;
    } cases[] = {
        {0, 200, "", "the game's frame is 0x200 pixels; it needs 1 to 8192 each way"},
        {320, 0, "", "the game's frame is 320x0 pixels; it needs 1 to 8192 each way"},
        {-320, 200, "", "the game's frame is -320x200 pixels; it needs 1 to 8192 each way"},
        {1 << 30, 8, "", "the game's frame is 1073741824x8 pixels; it needs 1 to 8192 each way"},
        {320, 200, "pixels", "the game's frame has a null pixels pointer"},
        {320, 200, "cursorVisible", "the game's frame has a null cursorVisible pointer"},
    };
    for (const Case& c : cases) {
        SetUp();
        script.width = c.width;
        script.height = c.height;
        // Names the one pointer that the game leaves null; an empty name leaves them as they are.
        script.nullField = c.nulled;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(), 1);
        expectRefusal(::testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(callsStartingWith("SDL_SetVideoMode").size(), 0u) << c.line;
        EXPECT_EQ(callsStartingWith("SDL_GL_SetAttribute").size(), 0u) << c.line;
        EXPECT_EQ(callsStartingWith("gl").size(), 0u) << c.line;
    }
}

TEST_F(HostMain, FrameTheTextureCannotHoldIsRefusedWithBothNumbers)
{
    // The frame is placed in a texture with sides that are powers of two: 320 x 200 needs 512 x
    // 256. The height would just fit the limit of 256, but the width does not.
    fakeGlSetInteger(GL_MAX_TEXTURE_SIZE, {256});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 1);
    expectRefusal(::testing::internal::GetCapturedStderr(),
                  "the game's frame is 320x200 pixels and needs a texture of 512x256; this OpenGL "
                  "allows at most 256 each way");
    // The limit can be asked for only once a window has given an OpenGL context, so this refusal
    // comes later than the ones for the frame itself.
    EXPECT_LT(indexOf("SDL_SetVideoMode(640,480,0,18)"), indexOf("glGetIntegerv(GL_MAX_TEXTURE_SIZE)"));
    EXPECT_EQ(callsStartingWith("glTexImage2D").size(), 0u);
}

TEST_F(HostMain, VideoThatCannotStartEndsTheRunWithItsOwnReason)
{
    // Both start results are failures, so video has no way to come up. The reason given is the
    // missing display, not the failed window of the earlier test.
    fakeSdl().initResult = -1;
    fakeSdl().videoInitResult = -1;
    fakeSdl().error = "x11 not available";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 1);
    expectRefusal(::testing::internal::GetCapturedStderr(), "no display to open the window on: x11 not available");
    EXPECT_EQ(callsStartingWith("game.getAudioHook").size(), 0u);
    EXPECT_EQ(callsStartingWith("SDL_SetVideoMode").size(), 0u);
}

TEST_F(HostMain, ModuleSearchThatCannotBeMadeSafeEndsBeforeLoading)
{
    fakePlatform().searchSecured = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tessival: fake loader reason\n");
    // The log holds that one call and nothing after it: no load, no unload.
    EXPECT_EQ(callLog(), std::vector<std::string>{"secureModuleSearch()"});
}

// Signals are real here, so each case runs in a process of its own.
TEST_F(HostMain, FirstStopSignalEndsTheLoopLikeAClose)
{
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        script.doneAfterTicks = 100;
        // Raised in the pause after the first frame, so exactly one tick has run when the loop
        // next looks. The limit of 100 ticks keeps the game from ending by itself.
        fakeSdl().onDelay = [number] { raise(number); };
        EXPECT_EXIT(
            {
                int status = run();
                fprintf(stderr, "ticks %zu, shutdowns %zu\n", ticks(), callsStartingWith("game.shutdown").size());
                exit(status);
            },
            ::testing::ExitedWithCode(0), "^ticks 1, shutdowns 1\n$")
            << "signal " << number;
    }
}

TEST_F(HostMain, SecondStopSignalEndsTheProcessAtOnce)
{
    // The second signal need not be the same as the first. The status is 128 plus the second one,
    // so SIGHUP followed by SIGTERM gives 128 + 15 = 143.
    struct Case {
        int first, second;
    } cases[] = {{SIGINT, SIGINT}, {SIGTERM, SIGTERM}, {SIGHUP, SIGHUP}, {SIGINT, SIGHUP}, {SIGHUP, SIGTERM}};
    for (const Case& c : cases) {
        script.doneAfterTicks = 100;
        // Both before the loop looks again, as when the game is stuck in its tick.
        fakeSdl().onDelay = [c] {
            raise(c.first);
            raise(c.second);
            fprintf(stderr, "the frame went on\n");
        };
        // The empty pattern requires silence: the line after the two raises must not be printed,
        // so the process has to end inside the second raise.
        EXPECT_EXIT(exit(run()), ::testing::ExitedWithCode(128 + c.second), "^$")
            << "signals " << c.first << ", " << c.second;
    }
}

constexpr Uint32 windowFlags = SDL_OPENGL | SDL_RESIZABLE;
// Leaves out the resizable flag, so the log tells a fullscreen mode from a window even at equal
// sizes.
constexpr Uint32 fullscreenFlags = SDL_OPENGL | SDL_FULLSCREEN;

// The log line for one mode request. The 0 is the colour depth, by which SDL is asked to use the
// current one.
std::string videoMode(int w, int h, Uint32 flags)
{
    return "SDL_SetVideoMode(" + std::to_string(w) + "," + std::to_string(h) + ",0," + std::to_string(flags) + ")";
}

SDL_Event altKey(Uint8 type, SDLKey sym)
{
    SDL_Event e = keyEvent(type, sym);
    // The fake's plain key events do not carry this modifier, and without it Return is the game's
    // key.
    e.key.keysym.mod = KMOD_LALT;
    return e;
}

// The full uploads of the screen texture (its first one, and each one after a rebuild).
std::vector<const FakeGlUpload*> fullScreenUploads()
{
    // Pointers into the fake's list of uploads, valid until it is reset.
    std::vector<const FakeGlUpload*> found;
    for (const FakeGlUpload& upload : fakeGlUploads())
        if (upload.format == GL_RGB && !upload.sub)
            found.push_back(&upload);
    return found;
}

TEST_F(HostMain, F11AndAltReturnToggleFullscreenRebuildTheTexturesAndNeverReachTheGame)
{
    // One drain a frame, as classic pacing gives, so each toggle gets a frame of its own.
    setenv("TESSIVAL_PACING", "classic", 1);
    script.cursorVisible = true;
    fakeSdl().drains = {
        {},
        {resizeEvent(800, 600)},
    };
    // The resize is followed before F11 comes.
    fakeSdl().drains.resize(settledFrames);
    fakeSdl().drains.insert(fakeSdl().drains.end(),
                            {
                                {keyEvent(SDL_KEYDOWN, SDLK_F11), keyEvent(SDL_KEYUP, SDLK_F11)},
                                // Alt is let go before Return: that release is still the host's.
                                {altKey(SDL_KEYDOWN, SDLK_RETURN), keyEvent(SDL_KEYUP, SDLK_RETURN)},
                                {keyEvent(SDL_KEYDOWN, SDLK_RETURN)},
                            });
    // One frame for each drain, so the last key press is still handled.
    script.doneAfterTicks = static_cast<int>(fakeSdl().drains.size());
    EXPECT_EQ(run(), 0);
    // Entering uses the desktop's 1280 x 1024, and leaving returns to 800 x 600, the size the
    // window had been given, not the 640 x 480 it started with.
    EXPECT_THAT(callsStartingWith("SDL_SetVideoMode"),
                ElementsAre(videoMode(640, 480, windowFlags), videoMode(800, 600, windowFlags),
                            videoMode(1280, 1024, fullscreenFlags), videoMode(800, 600, windowFlags)));
    // Of all the keys sent, just the Return pressed without Alt gets through. The releases of F11
    // and of the Return that toggled must be held back as well.
    EXPECT_THAT(callsStartingWith("game.input"), ElementsAre("game.input(4,1)"));
    EXPECT_EQ(count("glViewport(0,0,1280,1024)"), 1u);
    // Entering and leaving each make both textures anew, and the whole frame goes up again
    // through the palette flagged in the first frame (colour 1 is red).
    EXPECT_EQ(callsStartingWith("glDeleteTextures").size(), 6u) << "two at each change, two at the end";
    // One at the start and one for each toggle. The earlier resize keeps its textures and so adds
    // none.
    const std::vector<const FakeGlUpload*> uploads = fullScreenUploads();
    ASSERT_EQ(uploads.size(), 3u);
    for (const FakeGlUpload* upload : uploads) {
        ASSERT_FALSE(upload->bytes.empty());
        EXPECT_EQ(upload->bytes[0] | upload->bytes[1] << 8, 0xF800);
    }
    EXPECT_EQ(
        count("glTexImage2D(GL_TEXTURE_2D,0,GL_LUMINANCE_ALPHA,64,16,0,GL_LUMINANCE_ALPHA,GL_UNSIGNED_BYTE,pixels)"),
        3u);
    // The first deletion comes after the new mode is set, so the textures are replaced in answer
    // to the change.
    EXPECT_LT(indexOf(videoMode(1280, 1024, fullscreenFlags)), indexOf("glDeleteTextures(1,2)"));
}

TEST_F(HostMain, AspectScaleDrawsThePictureBetweenBarsAndMapsThePointerFromIt)
{
    setenv("TESSIVAL_SCALE", "aspect", 1);
    script.doneAfterTicks = 2;
    script.cursorVisible = true;
    // The pointer at x 20 is in the left bar and is held at the picture's edge, giving 0. The one
    // at 500 gives (500 - 167) * 320 / 666 = 160.
    fakeSdl().drains = {{}, {resizeEvent(1000, 500), motionEvent(20, 250), motionEvent(500, 250)}};
    EXPECT_EQ(run(), 0);
    unsetenv("TESSIVAL_SCALE");
    // 4:3 in 1000 x 500: 666 x 500 at x 167.
    EXPECT_EQ(count("glVertex2i(167,0)"), 1u);
    // The opposite corner: 167 + 666 = 833, at the full height of 500.
    EXPECT_EQ(count("glVertex2i(833,500)"), 1u);
    EXPECT_THAT(callsStartingWith("game.mouseMove"), ElementsAre("game.mouseMove(0,100)", "game.mouseMove(160,100)"));
}

TEST_F(HostMain, CursorSpriteStaysInsideThePictureAfterAResizeOrAModeChange)
{
    struct Case {
        const char* what;
        const char* scale;
        std::vector<std::vector<SDL_Event>> drains;
        int x, y;  // the sprite's centre in the last frame
    };
    // The pointer does not move after the change, so its old place must be brought inside the new
    // picture. In 300 x 200 it ends at (299, 199). In 1000 x 480 the picture is 640 wide and
    // starts at 180, so x 20 becomes 180. In 1280 x 1024 it is 960 high and starts at 32, so y 5
    // becomes 32.
    const Case cases[] = {
        {"a smaller window", "stretch", {{}, {motionEvent(639, 479)}, {resizeEvent(300, 200)}}, 299, 199},
        {"a window of another shape", "aspect", {{}, {motionEvent(20, 240)}, {resizeEvent(1000, 480)}}, 180, 240},
        {"into fullscreen, bars above and below",
         "aspect",
         {{}, {motionEvent(10, 5)}, {keyEvent(SDL_KEYDOWN, SDLK_F11)}},
         10,
         32},
    };
    for (const Case& c : cases) {
        SetUp();
        setenv("TESSIVAL_SCALE", c.scale, 1);
        // One frame more than there are drains, so a frame is drawn after the last event.
        script.doneAfterTicks = int(c.drains.size()) + 1;
        script.cursorVisible = true;
        fakeSdl().drains = c.drains;
        EXPECT_EQ(run(), 0) << c.what;
        unsetenv("TESSIVAL_SCALE");
        // The cursor is drawn last: its quad is the last four vertices.
        const std::vector<std::string> vertices = callsStartingWith("glVertex2i(");
        ASSERT_GE(vertices.size(), 4u) << c.what;
        int left = 0, top = 0, right = 0, bottom = 0;
        // The first and third of the four vertices are opposite corners, so their average is the
        // centre of the sprite.
        ASSERT_EQ(sscanf(vertices[vertices.size() - 4].c_str(), "glVertex2i(%d,%d)", &left, &top), 2);
        ASSERT_EQ(sscanf(vertices[vertices.size() - 2].c_str(), "glVertex2i(%d,%d)", &right, &bottom), 2);
        EXPECT_NEAR((left + right) / 2.0, c.x, 1.0) << c.what;
        EXPECT_NEAR((top + bottom) / 2.0, c.y, 1.0) << c.what;
    }
}

TEST_F(HostMain, F12ShotOfTheShownPictureIsReadBackAfterTheDrawAndBeforeTheSwap)
{
    struct Case {
        const char* kind;   // TESSIVAL_SCREENSHOT, null for the default
        int width, height;  // the PNG's size
        bool readBack;
    } cases[] = {
        {nullptr, 320, 200, false},
        {"frame", 320, 200, false},
        {"shown", 666, 500, true},  // the aspect picture in an 800 x 500 window, bars left out
    };
    for (const Case& c : cases) {
        SetUp();
        // One drain a frame, as classic pacing gives: steady's waits drain every millisecond.
        setenv("TESSIVAL_PACING", "classic", 1);
        setenv("TESSIVAL_SCALE", "aspect", 1);
        if (c.kind)
            setenv("TESSIVAL_SCREENSHOT", c.kind, 1);
        script.doneAfterTicks = 4;
        // The window changes shape in the second frame and the shot is asked for in the third,
        // which the read-back must then show.
        fakeSdl().drains = {
            {}, {resizeEvent(800, 500)}, {keyEvent(SDL_KEYDOWN, SDLK_F12), keyEvent(SDL_KEYUP, SDLK_F12)}};
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run(), 0);
        const std::string out = ::testing::internal::GetCapturedStdout();
        unsetenv("TESSIVAL_SCALE");
        unsetenv("TESSIVAL_SCREENSHOT");
        const std::string what = c.kind ? c.kind : "the default";
        const std::vector<std::string> reads = callsStartingWith("glReadPixels(");
        if (c.readBack) {
            // A 4:3 picture in 800 x 500 is 666 wide, which leaves (800 - 666) / 2 = 67 for the
            // left bar.
            ASSERT_THAT(reads, ElementsAre("glReadPixels(67,0,666,500,GL_RGB,GL_UNSIGNED_BYTE,pixels)")) << what;
            // Between the third frame's drawing and its swap.
            const auto& log = callLog();
            const long read = long(indexOf(reads[0]));
            // Two swaps before the read place it in the third frame. After its swap the back
            // buffer's content would no longer be defined.
            EXPECT_EQ(std::count(log.begin(), log.begin() + read, "SDL_GL_SwapBuffers()"), 2) << what;
            EXPECT_EQ(std::count(log.begin(), log.begin() + read, "game.tick(2)"), 1) << what;
        } else {
            EXPECT_EQ(reads.size(), 0u) << what;
        }
        // One file, of the picture's size or the frame's: the PNG header says.
        const std::string prefix = "tessival: screenshot ";
        ASSERT_EQ(out.compare(0, prefix.size(), prefix), 0) << what << ": " << out;
        // What follows the prefix is the path, less the newline at the end of the line.
        const std::string path = out.substr(prefix.size(), out.size() - prefix.size() - 1);
        FILE* file = fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << path;
        // A PNG begins with 8 bytes of signature, then 4 of length and 4 of chunk type, so the
        // width is at byte 16 and the height at byte 20, most significant byte first.
        unsigned char header[24] = {};
        EXPECT_EQ(fread(header, 1, sizeof header, file), sizeof header);
        fclose(file);
        const auto bigEndian = [&](int at) {
            return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 | int(header[at + 3]);
        };
        EXPECT_EQ(bigEndian(16), c.width) << what;
        EXPECT_EQ(bigEndian(20), c.height) << what;
    }
}

TEST_F(HostMain, WindowIsRememberedAtTheEndAndOpensSoNextTimeUnlessTurnedOff)
{
    const std::string path = windowStateFilePath();
    // Gives the file's text, or "(none)" when it cannot be read, so a missing record fails as a
    // plain difference between strings.
    const auto record = [&] {
        std::string text, reason;
        return readWholeFile(path, text, reason) == FileRead::ok ? text : "(none)";
    };
    script.doneAfterTicks = 3;
    fakeSdl().drains = {{}, {resizeEvent(900, 500)}};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(record(), "width = 900\nheight = 500\n");
    // The next run opens there; turned off, the record is neither read nor written.
    for (const char* remember : {"yes", "no"}) {
        // Clears just the log and SDL. A full SetUp would delete the record these runs are about.
        callLog().clear();
        fakeSdlReset();
        setenv("TESSIVAL_REMEMBER_WINDOW", remember, 1);
        script.doneAfterTicks = 3;
        const bool on = remember[0] == 'y';
        fakeSdl().drains = {{}, {on ? resizeEvent(700, 400) : resizeEvent(500, 300)}};
        EXPECT_EQ(run(), 0);
        unsetenv("TESSIVAL_REMEMBER_WINDOW");
        EXPECT_EQ(callsStartingWith("SDL_SetVideoMode").front(),
                  on ? "SDL_SetVideoMode(900,500,0,18)" : "SDL_SetVideoMode(640,480,0,18)")
            << remember;
        EXPECT_EQ(record(), "width = 700\nheight = 400\n") << remember << ": the last run that remembers";
    }
}

TEST_F(HostMain, RefusedModeKeepsTheGameRunningInTheModeItHad)
{
    struct Case {
        const char* what;
        bool fullscreenSetting;
        // Decides for each requested mode, from its width, height and flags, whether the fake SDL
        // turns it down.
        std::function<bool(int, int, Uint32)> refuse;
        std::vector<SDL_Event> drain;
        // Requests are logged even when they are refused, so the list shows the refused mode
        // followed by the window set again after it.
        std::vector<std::string> modes;
        const char* line;
    };
    const auto fullscreen = [](int, int, Uint32 flags) { return (flags & SDL_FULLSCREEN) != 0; };
    const Case cases[] = {
        {"fullscreen at start",
         true,
         fullscreen,
         {},
         {videoMode(1280, 1024, fullscreenFlags), videoMode(640, 480, windowFlags)},
         "tessival: cannot switch to fullscreen at 1280x1024, opening a window instead: fake SDL error\n"},
        {"fullscreen from F11",
         false,
         fullscreen,
         {keyEvent(SDL_KEYDOWN, SDLK_F11)},
         {videoMode(640, 480, windowFlags), videoMode(1280, 1024, fullscreenFlags), videoMode(640, 480, windowFlags)},
         "tessival: the system refused the fullscreen mode at 1280x1024, keeping the window at 640x480: "
         "fake SDL error\n"},
        {"a window size",
         false,
         [](int w, int, Uint32) { return w == 900; },
         {resizeEvent(900, 700)},
         {videoMode(640, 480, windowFlags), videoMode(900, 700, windowFlags), videoMode(640, 480, windowFlags)},
         "tessival: the system refused the window mode at 900x700, keeping the window at 640x480: "
         "fake SDL error\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.fullscreenSetting)
            setenv("TESSIVAL_FULLSCREEN", "yes", 1);
        script.doneAfterTicks = settledFrames;
        // Comes after SetUp, which resets the fake SDL, and before run(), since the first case is
        // refused while the window is being opened.
        fakeSdl().refuseMode = c.refuse;
        fakeSdl().drains = {{}, c.drain};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(), 0) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.what;
        unsetenv("TESSIVAL_FULLSCREEN");
        EXPECT_EQ(callsStartingWith("SDL_SetVideoMode"), c.modes) << c.what;
        // The refusal costs no frame: the game runs to its own end.
        EXPECT_EQ(ticks(), size_t{settledFrames}) << c.what;
        // The frames after the refusal are drawn at the size the window kept.
        const std::vector<std::string> viewports = callsStartingWith("glViewport");
        ASSERT_FALSE(viewports.empty()) << c.what;
        EXPECT_EQ(viewports.back(), "glViewport(0,0,640,480)") << c.what;
    }
}

TEST_F(HostMain, NoModeAtAllAfterARefusalEndsTheRunWithStatusOne)
{
    script.doneAfterTicks = 5;
    // The window opens; fullscreen is refused, and so is the window set again after it (the
    // call being made is already in the log).
    fakeSdl().refuseMode = [](int w, int, Uint32) {
        // At the start the log holds one request, so 640 is accepted. The fullscreen request is
        // the second and is refused for its width. The return to 640 is the third, and 3 is more
        // than 2, so it is refused too.
        return w != 640 || callsStartingWith("SDL_SetVideoMode").size() > 2;
    };
    fakeSdl().drains = {{}, {keyEvent(SDL_KEYDOWN, SDLK_F11)}};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 1);
    ::testing::internal::GetCapturedStderr();
    // The first frame had run before the key came; with no mode left to draw in, no further tick
    // may follow.
    EXPECT_EQ(ticks(), 1u);
    EXPECT_EQ(count("game.shutdown(0)"), 1u);
    EXPECT_EQ(callLog().back(), "unloadModule()");
}

// Plays the module's GameStub_gamepad and logs the state it is told.
void logPadNotice(int open)
{
    logCall("GameStub_gamepad(" + std::to_string(open) + ")");
}

// A pad's buttons and stick reach the game through the loop, with or without the module's
// GameStub_gamepad, which hears of the pad before the first frame.
TEST_F(HostMain, APadPlaysThroughTheLoop)
{
    for (bool exported : {true, false}) {
        SetUp();
        // One drain a frame, as classic pacing gives: steady's waits drain every millisecond.
        setenv("TESSIVAL_PACING", "classic", 1);
        fakePlatform().gamepad = exported ? reinterpret_cast<void*>(&logPadNotice) : nullptr;
        fakeSdl().pads = {"pad"};
        script.doneAfterTicks = 3;
        // The stick is pushed fully to the right and left there. At 320 / 1.2 pixels a second a 10
        // ms frame moves the pointer by about 2.67, so from 160 it reaches 162.67 and then 165.33,
        // which the game gets as 162 and 165. The frame in which the push arrives makes no move
        // yet.
        fakeSdl().drains = {{joyButtonEvent(SDL_JOYBUTTONDOWN, 0, 0), joyAxisEvent(0, 0, 32767)},
                            {joyButtonEvent(SDL_JOYBUTTONUP, 0, 0)},
                            {}};
        EXPECT_EQ(run(), 0);
        EXPECT_THAT(callsStartingWith("game.input"), ElementsAre("game.input(0,1)", "game.input(0,0)"));
        // 10 ms a frame at 320 / 1.2 game pixels a second, from the centre.
        EXPECT_THAT(callsStartingWith("game.mouseMove"),
                    ElementsAre("game.mouseMove(162,100)", "game.mouseMove(165,100)"));
        if (exported) {
            EXPECT_LT(indexOf("GameStub_gamepad(1)"), indexOf("game.tick(1)"));
        }
        // Told once at the start and not again in each frame; without the export there is nothing
        // to call.
        EXPECT_EQ(callsStartingWith("GameStub_gamepad").size(), exported ? 1u : 0u);
    }
}

// In a recorded game the pad's input is written down with the tick it came before, as the
// mouse's is, but the module is not told of the pad: its replay has only that input.
TEST_F(HostMain, ARecordedGameHoldsThePadsInputAndTheModuleHearsNothingOfThePad)
{
    // The export is present here, so the silence checked below is the host's decision and not the
    // lack of a function to call.
    fakePlatform().gamepad = reinterpret_cast<void*>(&logPadNotice);
    fakePlatform().modulePath = "/proc/self/exe";
    std::filesystem::create_directories(getenv("HOME"));
    const std::string recording = std::string(getenv("HOME")) + "/pad.rec";
    fakeSdl().pads = {"pad"};
    // One drain a tick, as classic pacing gives: the stick's motion is one step a tick.
    setenv("TESSIVAL_PACING", "classic", 1);
    script.doneAfterTicks = 3;
    fakeSdl().drains = {{joyButtonEvent(SDL_JOYBUTTONDOWN, 0, 0), joyAxisEvent(0, 0, 32767)},
                        {joyButtonEvent(SDL_JOYBUTTONUP, 0, 0)},
                        {}};
    EXPECT_EQ(run({"--record", recording.c_str()}), 0);
    EXPECT_THAT(callsStartingWith("game.input"), ElementsAre("game.input(0,1)", "game.input(0,0)"));
    EXPECT_EQ(callsStartingWith("GameStub_gamepad").size(), 0u);
    std::ifstream file(recording);
    // The extra parentheses around the first argument keep the line from being read as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const ParsedRecording parsed = parseRecording(text);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.recording.ticks, 3);
    // Each event carries the number of the tick that follows it. Before tick 2 the stick's move
    // stands ahead of the button's release, the order in which a replay has to give them.
    const std::vector<RecordedEvent> expected = {{1, EventKind::input, 0, 1},
                                                 {2, EventKind::mouse, 162, 100},
                                                 {2, EventKind::input, 0, 0},
                                                 {3, EventKind::mouse, 165, 100}};
    EXPECT_EQ(parsed.recording.events, expected);
}

// A pad pulled out is noticed in the pause between two frames; the release it gives is
// written with the tick it comes before, the next one, as a replay must give it.
TEST_F(HostMain, TheReleaseOfAPadThatWentIsRecordedForTheNextTick)
{
    fakePlatform().modulePath = "/proc/self/exe";
    std::filesystem::create_directories(getenv("HOME"));
    const std::string recording = std::string(getenv("HOME")) + "/pad-gone.rec";
    fakeSdl().pads = {"pad"};
    // Far more frames than the host should need to notice the loss; the test does not fix the
    // frame in which it does.
    script.doneAfterTicks = 300;
    fakeSdl().drains = {{joyButtonEvent(SDL_JOYBUTTONDOWN, 0, 0)}};
    // The pad disappears during the first pause, with no release event of its own, so the release
    // must come from the host.
    fakeSdl().onDelay = [] { fakeSdl().pads.clear(); };
    EXPECT_EQ(run({"--record", recording.c_str()}), 0);
    const auto& log = callLog();
    const auto release = std::find(log.begin(), log.end(), "game.input(0,0)");
    ASSERT_NE(release, log.end()) << "the pad's release never came";
    // Counts the ticks logged before the release. If 40 had run by then, the recording must name
    // tick 41.
    const long ticksBefore =
        std::count_if(log.begin(), release, [](const std::string& call) { return call.rfind("game.tick(", 0) == 0; });
    std::ifstream file(recording);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const ParsedRecording parsed = parseRecording(text);
    ASSERT_EQ(parsed.error, "");
    // The press was drained before the first tick and belongs to tick 1. Nothing else may be
    // recorded, so the pad's loss gives one release and no more.
    const std::vector<RecordedEvent> expected = {{1, EventKind::input, 0, 1},
                                                 {ticksBefore + 1, EventKind::input, 0, 0}};
    EXPECT_EQ(parsed.recording.events, expected);
}

}  // namespace
