// The audio bridge against the recording SDL stand-in: the audio format it asks for, when it
// opens and starts the device, the lock it hands to the game, and the way it stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "fake_sdl.h"
#include "host/audio.h"
#include "tessival/game_stub.h"
#include "recording_game.h"

namespace {

int someUserdata;

// A game whose hook has the callback and the userdata asked for.
GameScript soundScript(bool callback, bool userdata)
{
    GameScript script;
    script.sink = logGameCall;
    script.soundCallback = callback;
    script.soundUserdata = userdata;
    return script;
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override
    {
        callLog().clear();
        fakeSdlReset();
    }
};

TEST_F(Audio, OpensMonoSixteenBitAt22050AndStarts)
{
    RecordingGame game(soundScript(true, true));
    startAudio(game);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"game.getAudioHook(22050,32784,lock)", "SDL_OpenAudio()",
                                                   "SDL_PauseAudio(0)"}));
    const SDL_AudioSpec& spec = fakeSdl().openedSpec;
    EXPECT_EQ(spec.freq, 22050);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.samples, 4096);
    EXPECT_EQ(spec.silence, 0);
    EXPECT_EQ(spec.size, 0u);
    ASSERT_NE(game.audioHook().callback, nullptr);
    EXPECT_EQ(spec.callback, game.audioHook().callback);
    EXPECT_EQ(spec.userdata, &game);
    EXPECT_FALSE(fakeSdl().openedWithObtained);
    EXPECT_EQ(game.lockGiven(), lockAudio);
}

TEST_F(Audio, NullUserdataIsPassedOn)
{
    fakeSdl().openedSpec.userdata = &someUserdata;
    RecordingGame game(soundScript(true, false));
    startAudio(game);
    EXPECT_EQ(callsStartingWith("SDL_OpenAudio").size(), 1u);
    EXPECT_EQ(fakeSdl().openedSpec.userdata, nullptr);
}

TEST_F(Audio, NullCallbackOpensNoDevice)
{
    RecordingGame game(soundScript(false, true));
    startAudio(game);
    EXPECT_NE(game.audioHook().userdata, nullptr);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"game.getAudioHook(22050,32784,lock)"}));
}

TEST_F(Audio, FailedOpenSaysWhyAndDoesNotStartPlayback)
{
    RecordingGame game(soundScript(true, false));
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
    EXPECT_EQ(callLog(),
              (std::vector<std::string>{"SDL_LockAudio()", "SDL_LockAudio()", "SDL_LockAudio()", "SDL_UnlockAudio()"}));
}

TEST_F(Audio, StoppingPausesWaitsForARunningCallbackThenCloses)
{
    stopAudio();
    EXPECT_EQ(callLog(), (std::vector<std::string>{"SDL_PauseAudio(1)", "SDL_LockAudio()", "SDL_UnlockAudio()",
                                                   "SDL_CloseAudio()"}));
}

}  // namespace
