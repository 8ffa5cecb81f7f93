// The bundled game through the module interface, as the host drives it: keys and buttons act
// on their press; a release alone changes nothing. Each step is one input and one tick, and
// what it did shows where the host would see it: isDone, the cursor flag (up only in play)
// and the sound.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tessival/game_stub.h"

// module.cpp's exports, linked into this test.
extern "C" GameStub* GameStub_create();
extern "C" void GameStub_useClock(TessivalClockFn now);

namespace {

void noLock(int) {}

// The game keeps its state files under the user's directories: these point into a private one.
class GameModule : public ::testing::Test {
protected:
    std::filesystem::path home;

    void SetUp() override {
        char pattern[] = "/tmp/tessival-game-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            setenv(name, home.c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::remove_all(home);
    }
};

// Whether a second of the game's sound holds anything but silence.
bool audible(const AudioHook& hook) {
    std::vector<uint8_t> buffer(2 * audioSampleRate);
    hook.callback(hook.userdata, buffer.data(), static_cast<int>(buffer.size()));
    for (uint8_t byte : buffer)
        if (byte != 0)
            return true;
    return false;
}

TEST_F(GameModule, KeysAndButtonsActOnThePressAlone) {
    GameStub* game = GameStub_create();
    ASSERT_NE(game, nullptr);
    char errorText[errorTextSize] = {};
    const char* args[4] = {".", nullptr, ".", nullptr};
    ASSERT_EQ(game->init(4, args, errorText), 0) << errorText;
    const AudioHook hook = game->getAudioHook(audioSampleRate, audioSampleFormat, noLock);
    ASSERT_NE(hook.callback, nullptr);
    const VideoInfo video = game->getVideoInfo();
    game->tick();

    // sound: 1 audible, 0 silent, -1 not looked at (a pause stops the tune, its chime plays).
    struct Step {
        const char* what;
        int code, pressed;
        bool done, playing;
        int sound;
    } steps[] = {
        {"Return released on the title", KeyReturn, 0, false, false, 1},
        {"Space released on the title", KeySpace, 0, false, false, 1},
        {"right button released on the title", MouseRight, 0, false, false, 1},
        {"Return pressed: play", KeyReturn, 1, false, true, 1},
        {"Return released", KeyReturn, 0, false, true, 1},
        {"P released", KeyP, 0, false, true, 1},
        {"P pressed: paused", KeyP, 1, false, false, -1},
        {"P released while paused", KeyP, 0, false, false, -1},
        {"P pressed: play again", KeyP, 1, false, true, 1},
        {"M released", KeyM, 0, false, true, 1},
        {"M pressed: muted", KeyM, 1, false, true, 0},
        {"M released while muted", KeyM, 0, false, true, 0},
        {"Escape released", KeyEscape, 0, false, true, 0},
        {"Escape pressed: done", KeyEscape, 1, true, true, 0},
    };
    for (const Step& s : steps) {
        game->input(s.code, s.pressed);
        game->tick();
        EXPECT_EQ(game->isDone() != 0, s.done) << s.what;
        EXPECT_EQ(*video.cursorVisible != 0, s.playing) << s.what;
        if (s.sound >= 0) {
            EXPECT_EQ(audible(hook), s.sound == 1) << s.what;
        }
    }
    game->shutdown();
}

int64_t fakeMs;
int64_t fakeClock() {
    return fakeMs;
}

// The frame and palette after `ticks` ticks of a fresh game on the host's clock, 10 ms a
// tick, with Return pressed and released at tick `start`; the game is ended and its state
// file removed, so that the next one starts alike.
std::string playOnTheHostsClock(const std::filesystem::path& home, int start, int ticks) {
    GameStub* game = GameStub_create();
    GameStub_useClock(fakeClock);
    fakeMs = 0;
    char errorText[errorTextSize] = {};
    const char* args[4] = {".", nullptr, ".", nullptr};
    EXPECT_EQ(game->init(4, args, errorText), 0) << errorText;
    game->getAudioHook(audioSampleRate, audioSampleFormat, noLock);
    const VideoInfo video = game->getVideoInfo();
    for (int tick = 1; tick <= ticks; ++tick) {
        if (tick == start) {
            game->input(KeyReturn, 1);
            game->input(KeyReturn, 0);
        }
        game->mouseMove(160, 100);
        game->tick();
        fakeMs += 10;
    }
    std::string shown(reinterpret_cast<const char*>(video.pixels), video.width * video.height);
    shown.append(reinterpret_cast<const char*>(video.palette), 768);
    game->input(KeyEscape, 1);
    game->shutdown();
    GameStub_useClock(nullptr);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    return shown;
}

TEST_F(GameModule, OnTheHostsClockTheSameInputPlaysTheSameGameAndItsStartSeedsIt) {
    const std::string first = playOnTheHostsClock(home, 50, 900);
    EXPECT_EQ(playOnTheHostsClock(home, 50, 900), first) << "the same input at the same ticks";
    EXPECT_NE(playOnTheHostsClock(home, 51, 900), first) << "a game started 10 ms later";
}

TEST_F(GameModule, TheDemoEndsByTheHostsClockNotByRealTime) {
    GameStub* game = GameStub_create();
    GameStub_useClock(fakeClock);
    fakeMs = 0;
    char errorText[errorTextSize] = {};
    const char* args[4] = {"--demo", "2", ".", nullptr};
    ASSERT_EQ(game->init(4, args, errorText), 0) << errorText;
    const struct {
        int64_t ms;
        bool done;
    } readings[] = {{0, false}, {1999, false}, {2000, true}, {5000, true}};
    for (const auto& r : readings) {
        fakeMs = r.ms;
        EXPECT_EQ(game->isDone() != 0, r.done) << r.ms << " ms";
    }
    game->shutdown();
    GameStub_useClock(nullptr);
}

// The state file's whole text, or "" when there is none.
std::string stateFile(const std::filesystem::path& home) {
    std::string text;
    if (FILE* file = std::fopen((home / "tessival" / "state").c_str(), "rb")) {
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

TEST_F(GameModule, ThemeChosenOnTheTitleIsKeptAtOnceButNeverInTheSelfPlayingMode) {
    struct Case {
        const char* what;
        const char* args[4];
        const char* kept;  // the state file after Space on the title, then Escape
    } cases[] = {
        {"a player", {".", nullptr, ".", nullptr}, "tessival state 1\nbest 0\ntheme tide\n"},
        {"the self-playing mode", {"--demo", "5", ".", nullptr}, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(home / "tessival");
        GameStub* game = GameStub_create();
        ASSERT_NE(game, nullptr);
        char errorText[errorTextSize] = {};
        const char* args[4] = {c.args[0], c.args[1], c.args[2], c.args[3]};
        ASSERT_EQ(game->init(4, args, errorText), 0) << errorText;
        game->getAudioHook(audioSampleRate, audioSampleFormat, noLock);
        game->getVideoInfo();
        game->tick();
        EXPECT_EQ(stateFile(home), "") << c.what << ": nothing before a choice";
        game->input(KeySpace, 1);
        game->input(KeySpace, 0);
        game->tick();
        EXPECT_EQ(stateFile(home), c.kept) << c.what << ": just after the choice";
        game->input(KeyEscape, 1);
        game->tick();
        EXPECT_NE(game->isDone(), 0) << c.what;
        game->shutdown();
        EXPECT_EQ(stateFile(home), c.kept) << c.what << ": after quitting";
    }
}

}  // namespace
