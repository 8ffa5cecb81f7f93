// The reload sequence against games and a module loader of the test's own: the order of the
// calls into the old and the new version, what each failing step leaves playing, the state
// carried over, and crashes in game calls survived.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_sdl.h"
#include "host/audio.h"
#include "host/host_clock.h"
#include "host/reload.h"
#include "host/replay.h"

namespace {

// A game that writes its calls to the call log under its name, and crashes in the call its
// script names.
class TestGame final : public GameStub {
public:
    // Goes in front of each logged call, as in "a.tick()", so one log can show two games taking
    // turns.
    std::string name;
    // Anything but 0 makes the host treat the start as failed.
    int initResult = 0;
    // Copied into the host's buffer without a length check, so it must be shorter than
    // errorTextSize.
    std::string initText;
    std::string crashIn;  // "init", "tick", "getAudioHook", ...
    int width = 320, height = 200;
    // The byte init() writes to every pixel; the tests find the old game's picture again by it.
    uint8_t fill = 1;
    // Has its size only after init(). getVideoInfo() hands out a pointer into it, which another
    // init() with a larger frame may leave dangling.
    std::vector<uint8_t> pixels;
    uint8_t palette[768] = {};
    uint8_t dirty = 0, cursor = 1;

    explicit TestGame(std::string n) : name(std::move(n)) {}
    void note(const std::string& call) { logCall(name + "." + call); }
    // Raises a real signal in the middle of the game's call, as a faulty game would. The callers
    // log first, so the call that crashes still shows in the log. Only init, getVideoInfo,
    // getAudioHook and tick ask, so another name in crashIn does nothing.
    void maybeCrash(const char* call)
    {
        if (crashIn == call)
            raise(SIGSEGV);
    }
    int init(int count, const char** args, char* errorText) override
    {
        // Only arguments 1 and 3 may be null, and then show as "null"; 0 and 2 are added to the
        // string directly and must be present.
        note("init(" + std::to_string(count) + "," + args[0] + "," + (args[1] ? args[1] : "null") + "," + args[2] +
             "," + (args[3] ? args[3] : "null") + ")");
        maybeCrash("init");
        if (!initText.empty())
            strcpy(errorText, initText.c_str());
        // Runs for a failing result as well. A width of 0 leaves no pixels at all, which is the
        // frame the host has to refuse.
        pixels.assign(size_t(width) * height, fill);
        // One grey level throughout, so dimming is easy to check: 50 becomes 20 in the waiting
        // picture.
        for (int i = 0; i < 768; ++i)
            palette[i] = 50;
        return initResult;
    }
    void shutdown() override { note("shutdown()"); }
    VideoInfo getVideoInfo() override
    {
        note("getVideoInfo()");
        maybeCrash("getVideoInfo");
        // The size is read at each call, but the pixels date from init(), so a test that wants
        // another size must set it before init() runs.
        return VideoInfo{width, height, pixels.data(), palette, &dirty, &cursor};
    }
    bool sound = false;  // a callback that writes samples of 1000
    static void fill1000(void*, uint8_t* stream, int length)
    {
        // Steps by whole 16-bit samples, and i + 1 keeps an odd last byte from being overrun. 1000
        // is 0x03E8, so 0xE8 is written first and then 0x03.
        for (int i = 0; i + 1 < length; i += 2) {
            stream[i] = 1000 & 0xFF;
            stream[i + 1] = 1000 >> 8;
        }
    }
    AudioHook getAudioHook(int, int, AudioLockFn) override
    {
        note("getAudioHook()");
        maybeCrash("getAudioHook");
        // A null callback tells the host that the game has no sound.
        return sound ? AudioHook{fill1000, this} : AudioHook{nullptr, nullptr};
    }
    void mouseMove(int x, int y) override { note("mouseMove(" + std::to_string(x) + "," + std::to_string(y) + ")"); }
    void input(int code, int pressed) override
    {
        note("input(" + std::to_string(code) + "," + std::to_string(pressed) + ")");
    }
    int isDone() override { return 0; }
    void tick() override
    {
        note("tick()");
        maybeCrash("tick");
    }
};

// The versions a test's loader hands out in turn, each a "module" of its own.
struct Version {
    TestGame* game = nullptr;  // what GameStub_create returns; null for a null creator
    // When false, loadNew() gives a reason and no module.
    bool loads = true;
    // Looked at before loads, so it wins if both are set.
    bool changedWhileCopied = false;
    // False means that the export is missing, which the host reports differently from a creator
    // that returns null.
    bool creator = true;
    bool createCrashes = false;
    // A null pointer here and in the next two fields makes find() answer as if the module lacked
    // that export.
    GameStubSaveStateFn save = nullptr;
    GameStubLoadStateFn load = nullptr;
    GameStubGamepadFn pad = nullptr;
};

Version* creating;  // the version whose GameStub_create runs
// Takes no arguments, as the real export, so it learns which version it stands for from creating,
// which find() sets just before handing it out.
GameStub* create()
{
    // A different signal from the one the games raise, so the message has to name the signal that
    // really came.
    if (creating->createCrashes)
        raise(SIGBUS);
    return creating->game;
}

// Plays the part of the module loader without any files. loadNew() hands out the versions in turn,
// find() answers from the fields of Version, and unload() and prepare() only write to the log. A
// module handle is the address of its Version.
class TestLoader final : public ModuleLoader {
public:
    std::vector<Version> versions;  // versions[0] plays at the start
    // Starts at 1 because version 0 is already playing; the table test sets it back for each case.
    size_t next = 1;

    // Points into the vector, so versions must not grow once a handle has been given out.
    void* handle(size_t i) { return &versions[i]; }
    std::string nameOf(void* module)
    {
        for (size_t i = 0; i < versions.size(); ++i)
            if (module == &versions[i])
                return "v" + std::to_string(i);
        return "?";
    }
    CopyResult loadNew() override
    {
        CopyResult result;
        // at() throws when a test reloads more often than it has versions, instead of reading
        // beyond them.
        Version& v = versions.at(next);
        // Moves on even when this version fails, so the following reload gets the next one.
        const size_t i = next++;
        if (v.changedWhileCopied) {
            result.changed = true;
            result.reason = "changed while it was copied";
        } else if (!v.loads) {
            result.reason = "tessival.so: file too short";
        } else {
            result.module = handle(i);
        }
        logCall("loadNew(v" + std::to_string(i) + ")");
        return result;
    }
    // Writes nothing to the log, so the expected call lists show neither lookups nor the creator's
    // run.
    void* find(void* module, const char* name) override
    {
        Version& v = *static_cast<Version*>(module);
        const std::string symbol = name;
        if (symbol == "GameStub_create") {
            // Set at lookup, not at the call: looking up another version's creator in between
            // would make create() return the wrong game.
            creating = &v;
            return v.creator ? reinterpret_cast<void*>(&create) : nullptr;
        }
        if (symbol == "GameStub_saveState")
            return reinterpret_cast<void*>(v.save);
        if (symbol == "GameStub_loadState")
            return reinterpret_cast<void*>(v.load);
        if (symbol == "GameStub_gamepad")
            return reinterpret_cast<void*>(v.pad);
        return nullptr;
    }
    // Frees nothing, so a test can look at a game after its module was unloaded.
    void unload(void* module) override { logCall("unload(" + nameOf(module) + ")"); }
    void prepare(void* module) override { logCall("prepare(" + nameOf(module) + ")"); }
};

// Returns the length it needs even when the buffer is too small, and writes only if all 3 bytes
// fit. The 2 is the version of the state's format, which loadLevel() checks.
int32_t saveLevel(uint8_t* buffer, int32_t capacity, uint32_t* version)
{
    logCall("saveState()");
    *version = 2;
    if (capacity >= 3)
        memcpy(buffer, "L07", 3);
    return 3;
}

// Global because loadLevel() is a plain function with no object to keep it in; SetUp() empties it
// for each test.
std::string loadedState;
int32_t loadLevel(const uint8_t* state, int32_t length, uint32_t version)
{
    logCall("loadState(" + std::to_string(version) + ")");
    // The state has no terminating zero, so its length has to be passed along.
    loadedState.assign(reinterpret_cast<const char*>(state), size_t(length));
    // 0 means that the state was taken; any version but 2 is refused.
    return version == 2 ? 0 : 1;
}

// One function for each game, since a bare function pointer cannot carry the name to log.
void padOfA(int open)
{
    logCall("a.gamepad(" + std::to_string(open) + ")");
}
void padOfB(int open)
{
    logCall("b.gamepad(" + std::to_string(open) + ")");
}

// Slot 1 is null, an argument that was not given, and must reach every new version as null:
// "init(4,level,null,.,fast)".
const char* const args[4] = {"level", nullptr, ".", "fast"};
char errorText[errorTextSize];

// Sets the stage for each test: game a is version 0 and already running, and b and c are the next
// two builds. Tests change the versions and games first, then make a Reloader and read what it did
// from the call log.
class Reload : public ::testing::Test {
protected:
    TestGame oldGame{"a"};
    TestGame newGame{"b"};
    TestGame laterGame{"c"};
    TestLoader loader;

    void SetUp() override
    {
        callLog().clear();
        fakeSdlReset();
        loadedState.clear();
        memset(errorText, 0, sizeof errorText);
        // Done before any handle is taken, so the addresses stay put for the whole test. The
        // fourth version has no game.
        loader.versions.resize(4);
        loader.versions[0].game = &oldGame;
        loader.versions[1].game = &newGame;
        loader.versions[2].game = &laterGame;
        // The Reloader takes over a game that has been started, so this one needs its pixels and
        // palette first. The log is emptied afterwards to keep this init out of the expected
        // lists.
        oldGame.init(4, const_cast<const char**>(args), errorText);
        oldGame.width = 320;
        callLog().clear();
    }

    // The calls logged, without the SDL stand-in's.
    static std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        // The lists are about the order of game and loader calls; tests that care about the sound
        // look at the full log.
        for (const std::string& call : callLog())
            if (call.compare(0, 4, "SDL_") != 0)
                out.push_back(call);
        return out;
    }
    // Compares whole lines, SDL calls included.
    static bool logged(const std::string& call)
    {
        for (const std::string& line : callLog())
            if (line == call)
                return true;
        return false;
    }
};

TEST_F(Reload, LetsTheOldVersionGoOnlyOnceTheNewOneHasAGameAndStartsItAsTheFirst)
{
    loader.versions[0].save = saveLevel;
    loader.versions[1].load = loadLevel;
    Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, fullVolume);
    reloader.getVideoInfo();
    callLog().clear();
    ASSERT_EQ(reloader.reload(), ReloadResult::reloaded);
    // The state is saved while the old game still runs, the old module is gone before the new one
    // is prepared, and the state is handed over between init and the first sound and frame.
    EXPECT_EQ(calls(), (std::vector<std::string>{"loadNew(v1)", "saveState()", "a.shutdown()", "unload(v0)",
                                                 "prepare(v1)", "b.init(4,level,null,.,fast)", "loadState(2)",
                                                 "b.getAudioHook()", "b.getVideoInfo()"}));
    EXPECT_EQ(loadedState, "L07");
    // The sound stopped, with the barrier, and closed before the old game's shutdown.
    const std::vector<std::string>& log = callLog();
    // A line that is missing gets the log's length as its position. Since a.shutdown() is known to
    // be there from the list above, the chain below also proves that each SDL call was made.
    const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    EXPECT_LT(at("SDL_PauseAudio(1)"), at("SDL_LockAudio()"));
    EXPECT_LT(at("SDL_LockAudio()"), at("SDL_CloseAudio()"));
    EXPECT_LT(at("SDL_CloseAudio()"), at("a.shutdown()"));
    // The change is reported once and then forgotten, so the loop adapts to the new frame a single
    // time.
    EXPECT_TRUE(reloader.takeFrameChange());
    EXPECT_FALSE(reloader.takeFrameChange());
    // The version playing at the start counts as the first.
    EXPECT_EQ(reloader.versions(), 2);
    // The text stops before the time taken, which differs from run to run.
    EXPECT_NE(reloader.lastLine().find("tessival: reloaded the game module (version 2 of this run) in "),
              std::string::npos)
        << reloader.lastLine();
    EXPECT_NE(reloader.lastLine().find("; the state carried over (3 bytes, version 2)"), std::string::npos)
        << reloader.lastLine();
    EXPECT_TRUE(logged("SDL_WM_SetCaption(Tessival,null)"));
    // The loop's calls now reach the new game.
    callLog().clear();
    reloader.tick();
    reloader.input(3, 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.tick()", "b.input(3,1)"}));
}

TEST_F(Reload, PadNoticesReachTheVersionThatPlaysAndANewOneHearsOnlyOfAnOpenPad)
{
    loader.versions[0].pad = padOfA;
    loader.versions[1].pad = padOfB;
    Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, fullVolume);
    // Opens the pad while the old version plays; the host has to remember this for the version
    // that comes next.
    reloader.gamepad(1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.gamepad(1)"}));
    callLog().clear();
    ASSERT_EQ(reloader.reload(), ReloadResult::reloaded);
    const std::vector<std::string> sequence = calls();
    const auto at = [&](const std::string& call) {
        return std::find(sequence.begin(), sequence.end(), call) - sequence.begin();
    };
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "b.gamepad(1)"), 1) << ::testing::PrintToString(sequence);
    // The new game must be initialised before it hears of the pad, and it hears of it before its
    // sound starts.
    EXPECT_LT(at("b.init(4,level,null,.,fast)"), at("b.gamepad(1)"));
    EXPECT_LT(at("b.gamepad(1)"), at("b.getAudioHook()"));
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "a.gamepad(1)"), 0);
    callLog().clear();
    reloader.gamepad(0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.gamepad(0)"}));
    // With the pad gone, the next version hears nothing of it; one without the export, never.
    callLog().clear();
    // Version c has no gamepad export, and the pad was closed before this reload, so neither the
    // reload nor the notice after it may log a call.
    ASSERT_EQ(reloader.reload(), ReloadResult::reloaded);
    reloader.gamepad(1);
    for (const std::string& call : calls())
        EXPECT_EQ(call.find("gamepad"), std::string::npos) << call;
}

TEST_F(Reload, TheNewVersionsSoundPlaysAtThePlayersVolume)
{
    newGame.sound = true;
    // The volume is in percent: the game's samples of 1000 must come out as 500.
    Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, 50);
    ASSERT_EQ(reloader.reload(), ReloadResult::reloaded);
    const SDL_AudioSpec spec = fakeSdl().openedSpec;
    ASSERT_NE(spec.callback, nullptr);
    uint8_t stream[4] = {};
    // Called by hand as SDL's audio thread would call it. The 4 bytes hold two 16-bit samples.
    spec.callback(spec.userdata, stream, sizeof stream);
    // Joins the low and the high byte: 500 is 0x01F4, so the stream starts with 0xF4 and then
    // 0x01.
    EXPECT_EQ(static_cast<int16_t>(stream[0] | stream[1] << 8), 500);
}

// What matters is whether the old version has been shut down yet. Up to the creator it is
// untouched and plays on; from init on it is gone, and the host waits. A version that crashed is
// neither shut down nor unloaded, one whose init returned an error is only unloaded, and one with
// an impossible frame gets both.
TEST_F(Reload, EachFailingStepKeepsTheOldVersionOrWaitsAsTheTableSays)
{
    struct Case {
        const char* what;
        // Changes the new version or its game before the reload, and is the only thing that
        // differs between cases.
        void (*setUp)(Version& v, TestGame& g);
        ReloadResult result;
        std::vector<std::string> calls;  // after loadNew
        // The complete line, which must also appear as the window's caption.
        const char* line;
    } cases[] = {
        {"the copy does not load",
         [](Version& v, TestGame&) { v.loads = false; },
         ReloadResult::kept,
         {},
         "tessival: cannot load the new build: tessival.so: file too short; the old version plays on"},
        {"no creator",
         [](Version& v, TestGame&) { v.creator = false; },
         ReloadResult::kept,
         {"unload(v1)"},
         "tessival: the new build has no GameStub_create; the old version plays on"},
        {"the creator gives no game",
         [](Version& v, TestGame&) { v.game = nullptr; },
         ReloadResult::kept,
         {"unload(v1)"},
         "tessival: the new build's GameStub_create gave no game; the old version plays on"},
        {"the creator crashes",
         [](Version& v, TestGame&) { v.createCrashes = true; },
         ReloadResult::kept,
         {},
         "tessival: the new build's GameStub_create gave no game: it crashed: SIGBUS, a bus error; the old "
         "version plays on"},
        {"init fails",
         [](Version&, TestGame& g) {
             g.initResult = 1;
             g.initText = "no level 9";
         },
         ReloadResult::waiting,
         {"a.shutdown()", "unload(v0)", "prepare(v1)", "b.init(4,level,null,.,fast)", "unload(v1)"},
         "tessival: the new build's init failed: no level 9; waiting for the next build"},
        {"init crashes",
         [](Version&, TestGame& g) { g.crashIn = "init"; },
         ReloadResult::waiting,
         {"a.shutdown()", "unload(v0)", "prepare(v1)", "b.init(4,level,null,.,fast)"},
         "tessival: the new build's init failed: it crashed: SIGSEGV, an invalid memory access; waiting for the "
         "next build"},
        {"a frame the host cannot show",
         [](Version&, TestGame& g) { g.width = 0; },
         ReloadResult::waiting,
         {"a.shutdown()", "unload(v0)", "prepare(v1)", "b.init(4,level,null,.,fast)", "b.getAudioHook()",
          "b.getVideoInfo()", "b.shutdown()", "unload(v1)"},
         "tessival: the new build's frame cannot be shown: the game's frame is 0x200 pixels; it needs 1 to 8192 "
         "each way; waiting for the next build"},
        {"a crash in getAudioHook",
         [](Version&, TestGame& g) { g.crashIn = "getAudioHook"; },
         ReloadResult::waiting,
         {"a.shutdown()", "unload(v0)", "prepare(v1)", "b.init(4,level,null,.,fast)", "b.getAudioHook()"},
         "tessival: the game crashed: in getAudioHook: SIGSEGV, an invalid memory access; waiting for the next "
         "build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, so a crash or error set for one does not leak into the next.
        // It is declared before the Reloader and so outlives it.
        TestGame fresh{"b"};
        Version next;
        next.game = &fresh;
        // Must come before the copy into the loader, which would otherwise miss the changes made
        // to next.
        c.setUp(next, fresh);
        // Replaces the element in place, so its address and the handle made from it stay the same.
        loader.versions[1] = next;
        loader.next = 1;
        // Every case starts again from the same old game. That works because TestGame's shutdown()
        // only writes to the log.
        Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, fullVolume);
        // Shows a frame before the reload, so there is a last picture for the waiting checks
        // below.
        reloader.getVideoInfo();
        callLog().clear();
        EXPECT_EQ(reloader.reload(), c.result);
        std::vector<std::string> expected{"loadNew(v1)"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(calls(), expected);
        EXPECT_EQ(reloader.lastLine(), c.line);
        EXPECT_TRUE(logged(std::string("SDL_WM_SetCaption(") + c.line + ",null)"));
        EXPECT_EQ(reloader.playing(), c.result == ReloadResult::kept);
        // The table in the host must agree with what the reload did: load stands for the steps
        // before the old version goes, init for those after it.
        EXPECT_EQ(reloadFailure(c.result == ReloadResult::kept ? ReloadStep::load : ReloadStep::init).oldPlaysOn,
                  c.result == ReloadResult::kept);
        EXPECT_STREQ(errorText, "") << "a text already said is not shown again at exit";
        // The loop's next calls go to the old game, or nowhere.
        callLog().clear();
        reloader.tick();
        // While waiting, a tick must reach no game at all, as there is none left to call.
        EXPECT_EQ(calls(),
                  c.result == ReloadResult::kept ? std::vector<std::string>{"a.tick()"} : std::vector<std::string>{});
        if (c.result == ReloadResult::waiting) {
            // The last frame of the old game, dimmed.
            EXPECT_TRUE(reloader.takeFrameChange());
            const VideoInfo shown = reloader.getVideoInfo();
            // The old game's size, even in the case where the new one asked for a width of 0.
            ASSERT_EQ(shown.width, 320);
            ASSERT_EQ(shown.height, 200);
            EXPECT_EQ(shown.pixels[0], 1);
            // Dimmed to two fifths: 50 * 2 / 5 = 20. Only the palette changes; the pixel above
            // keeps its value.
            EXPECT_EQ(shown.palette[0], 20);
            // Marked as changed so that the dimmed colours are sent to the screen.
            EXPECT_EQ(*shown.paletteDirty, 1);
            // Waiting is not the end of the game: the loop must keep running until another build
            // arrives.
            EXPECT_EQ(reloader.isDone(), 0);
        }
        oldGame.crashIn.clear();
    }
}

TEST_F(Reload, AFileChangedDuringTheCopyIsLeftForAnotherTry)
{
    loader.versions[1].changedWhileCopied = true;
    Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, fullVolume);
    // Nothing has been given up at this point: the only call is the copy, and the old version
    // still plays.
    EXPECT_EQ(reloader.reload(), ReloadResult::tryAgain);
    EXPECT_EQ(calls(), std::vector<std::string>{"loadNew(v1)"});
    EXPECT_TRUE(reloader.playing());
}

TEST_F(Reload, ACrashInATickDropsThatVersionAndTheNextGoodBuildPlays)
{
    loader.versions[0].save = saveLevel;
    loader.versions[2].load = loadLevel;
    Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, fullVolume);
    reloader.getVideoInfo();
    ASSERT_EQ(reloader.reload(), ReloadResult::reloaded);
    reloader.getVideoInfo();
    newGame.crashIn = "tick";
    // Written after the last getVideoInfo(), so the 9 can be in the waiting picture only if the
    // pixels are read once more when the version is dropped or later.
    newGame.pixels[5] = 9;
    callLog().clear();
    // Returns as usual although the game raised a signal in the middle of it.
    reloader.tick();
    EXPECT_FALSE(reloader.playing());
    EXPECT_EQ(reloader.lastLine(),
              "tessival: the game crashed: in tick: SIGSEGV, an invalid memory access; waiting for the next build");
    EXPECT_TRUE(logged("SDL_PauseAudio(1)"));
    EXPECT_TRUE(logged("SDL_CloseAudio()"));
    EXPECT_FALSE(logged("b.shutdown()")) << "a crashed version is never called again";
    EXPECT_FALSE(logged("unload(v1)")) << "nor unloaded";
    const VideoInfo waiting = reloader.getVideoInfo();
    EXPECT_EQ(waiting.pixels[5], 9) << "the frame the crashed version left";
    callLog().clear();
    // The crashed game must not be reached by any of the loop's calls.
    reloader.tick();
    reloader.mouseMove(1, 2);
    EXPECT_TRUE(calls().empty());
    // The next build starts as the first did.
    ASSERT_EQ(reloader.reload(), ReloadResult::reloaded);
    EXPECT_TRUE(logged("c.init(4,level,null,.,fast)"));
    EXPECT_FALSE(logged("unload(v1)"));
    // The crashed version still counts: a, b and c make 3.
    EXPECT_EQ(reloader.versions(), 3);
}

// In a replay the new version is brought to the replay's tick right after its init, on the
// clock started anew, before its sound and frame; the old version's state plays no part.
TEST_F(Reload, InAReplayTheNewVersionReplaysTheRecordedTicksInsteadOfTakingTheState)
{
    // Saving and loading are both on offer, so their absence from the list below shows that the
    // replay left them out on purpose.
    loader.versions[0].save = saveLevel;
    loader.versions[1].load = loadLevel;
    loader.versions[2].load = loadLevel;
    Recording recording;
    // The last event is on tick 4, beyond the 3 ticks reached, and must not be sent.
    recording.events = {{1, EventKind::input, 4, 1}, {2, EventKind::mouse, 7, 8}, {4, EventKind::input, 4, 0}};
    recording.ticks = 5;
    long reached = 3;
    std::vector<int64_t> clockAtCatchUp;
    Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, fullVolume);
    // The function runs inside reload() and refers to the variables above, which therefore have to
    // outlive the Reloader.
    reloader.catchUpWith([&](GameStub& game) {
        clockAtCatchUp.push_back(hostClockNow());
        return replayUpTo(game, recording, reached);
    });
    startHostClock(ClockKind::ticks);
    // Moves the clock away from 0, so the check below proves that the reload started it again.
    for (int i = 0; i < 7; ++i)
        advanceHostClock();
    callLog().clear();
    ASSERT_EQ(reloader.reload(), ReloadResult::reloaded);
    // Tick 1 sends its input and ticks, tick 2 moves the mouse and ticks, tick 3 has no event and
    // only ticks. Events come before the tick that carries their number.
    EXPECT_EQ(calls(), (std::vector<std::string>{"loadNew(v1)", "a.shutdown()", "unload(v0)", "prepare(v1)",
                                                 "b.init(4,level,null,.,fast)", "b.getVideoInfo()", "b.input(4,1)",
                                                 "b.tick()", "b.mouseMove(7,8)", "b.tick()", "b.tick()",
                                                 "b.getAudioHook()", "b.getVideoInfo()"}));
    EXPECT_EQ(clockAtCatchUp, std::vector<int64_t>{0});
    // Three replayed ticks of 10 milliseconds each, counted from 0.
    EXPECT_EQ(hostClockNow(), 30);
    EXPECT_EQ(loadedState, "") << "no state handed over";
    EXPECT_NE(reloader.lastLine().find("; the recorded input of ticks 1 to 3 replayed"), std::string::npos)
        << reloader.lastLine();

    // A crash on the way is caught as in any tick, and the version dropped.
    laterGame.crashIn = "tick";
    // Here c crashes inside the replay, after the old version has gone, so the result is waiting
    // and not kept.
    ASSERT_EQ(reloader.reload(), ReloadResult::waiting);
    EXPECT_EQ(reloader.lastLine(),
              "tessival: the game crashed: in tick: SIGSEGV, an invalid memory access; waiting for the next build");
    EXPECT_FALSE(reloader.playing());
}

// The state was taken from a before it was shut down. When b fails to start, the host still holds
// those bytes and must offer them to c, though a is long gone.
TEST_F(Reload, AFailedInitKeepsTheSavedStateForTheNextBuild)
{
    loader.versions[0].save = saveLevel;
    newGame.initResult = 1;
    loader.versions[2].load = loadLevel;
    Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, fullVolume);
    ASSERT_EQ(reloader.reload(), ReloadResult::waiting);
    ASSERT_EQ(reloader.reload(), ReloadResult::reloaded);
    // Written by version a, two builds back; b never had a save function.
    EXPECT_EQ(loadedState, "L07");
    EXPECT_NE(reloader.lastLine().find("the state carried over"), std::string::npos) << reloader.lastLine();
}

TEST_F(Reload, CrashesInEveryLoopCallAreCaught)
{
    for (const char* call : {"tick", "getVideoInfo"}) {
        SCOPED_TRACE(call);
        oldGame.crashIn = call;
        // A new Reloader each round, since the one before dropped its game after the crash.
        Reloader reloader(loader, loader.handle(0), &oldGame, args, errorText, fullVolume);
        if (std::string(call) == "tick")
            reloader.tick();
        else
            reloader.getVideoInfo();
        EXPECT_FALSE(reloader.playing());
        // The message names the call that crashed as well as the signal.
        EXPECT_NE(reloader.lastLine().find(std::string("in ") + call + ": SIGSEGV"), std::string::npos)
            << reloader.lastLine();
    }
}

}  // namespace
