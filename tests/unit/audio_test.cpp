// The audio bridge against the recording SDL stand-in: the audio format it asks for, when it
// opens and starts the device, the lock it hands to the game, and the way it stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "fake_sdl.h"
#include "host/audio.h"
#include "host/game_stub.h"

namespace {

void someCallback(void*, uint8_t*, int) {}
int someUserdata;

class AudioGame : public GameStub {
public:
    AudioHook hook{nullptr, nullptr};
    AudioLockFn lockGiven = nullptr;
    int hookCalls = 0;
    int init(int, const char**, char*) override { return 0; }
    void shutdown() override {}
    VideoInfo getVideoInfo() override { return VideoInfo{}; }
    AudioHook getAudioHook(int frequency, int format, AudioLockFn lock) override
    {
        ++hookCalls;
        logCall("getAudioHook(" + std::to_string(frequency) + "," + std::to_string(format) + ")");
        lockGiven = lock;
        return hook;
    }
    void mouseMove(int, int) override {}
    void input(int, int) override {}
    int isDone() override { return 1; }
    void tick() override {}
};

class Audio : public ::testing::Test {
protected:
    AudioGame game;
    void SetUp() override
    {
        callLog().clear();
        fakeSdlReset();
    }
};

TEST_F(Audio, OpensMonoSixteenBitAt22050AndStarts)
{
    game.hook = AudioHook{someCallback, &someUserdata};
    startAudio(game);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"getAudioHook(22050,32784)", "SDL_OpenAudio()", "SDL_PauseAudio(0)"}));
    const SDL_AudioSpec& spec = fakeSdl().openedSpec;
    EXPECT_EQ(spec.freq, 22050);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.samples, 4096);
    EXPECT_EQ(spec.silence, 0);
    EXPECT_EQ(spec.size, 0u);
    EXPECT_EQ(spec.callback, someCallback);
    EXPECT_EQ(spec.userdata, &someUserdata);
    EXPECT_FALSE(fakeSdl().openedWithObtained);
    EXPECT_EQ(game.hookCalls, 1);
    EXPECT_EQ(game.lockGiven, lockAudio);
}

TEST_F(Audio, NullUserdataIsPassedOn)
{
    fakeSdl().openedSpec.userdata = &someUserdata;
    game.hook = AudioHook{someCallback, nullptr};
    startAudio(game);
    EXPECT_EQ(fakeSdl().openedSpec.userdata, nullptr);
}

TEST_F(Audio, NullCallbackOpensNoDevice)
{
    game.hook = AudioHook{nullptr, &someUserdata};
    startAudio(game);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"getAudioHook(22050,32784)"}));
}

TEST_F(Audio, FailedOpenSaysWhyAndDoesNotStartPlayback)
{
    game.hook = AudioHook{someCallback, nullptr};
    fakeSdl().openAudioResult = -1;
    fakeSdl().error = "No available audio device";
    ::testing::internal::CaptureStderr();
    startAudio(game);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tessival: no sound, the game plays silent: No available audio device\n");
    EXPECT_EQ(callsStartingWith("SDL_PauseAudio").size(), 0u);
}

TEST_F(Audio, AnyNonzeroLocksAndOnlyZeroUnlocks)
{
    for (int lock : {1, 2, -1, 0})
        lockAudio(lock);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"SDL_LockAudio()", "SDL_LockAudio()", "SDL_LockAudio()",
                                                    "SDL_UnlockAudio()"}));
}

TEST_F(Audio, StoppingPausesThenWaitsForARunningCallback)
{
    stopAudio();
    EXPECT_EQ(callLog(), (std::vector<std::string>{"SDL_PauseAudio(1)", "SDL_LockAudio()", "SDL_UnlockAudio()"}));
}

} // namespace
