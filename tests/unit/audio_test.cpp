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

// Only its address is used: NullUserdataIsPassedOn plants it in the fake's spec as a pointer that
// is surely not null.
int someUserdata;

// A game whose hook has the callback and the userdata asked for.
GameScript soundScript(bool callback, bool userdata)
{
    GameScript script;
    // Sends the game's record to the log that also holds the SDL calls, so one comparison checks
    // the order of both. Without a sink the game would write to a file instead.
    script.sink = logGameCall;
    script.soundCallback = callback;
    script.soundUserdata = userdata;
    return script;
}

class Audio : public ::testing::Test {
protected:
    // The log and the fake SDL outlive a single test, so both start afresh here. A test that makes
    // several rounds calls this again itself.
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
    // 32784 is AUDIO_S16LSB (0x8010) in decimal. Comparing the whole log also proves that nothing
    // else was called, and that the device starts only after it was opened.
    EXPECT_EQ(callLog(), (std::vector<std::string>{"game.getAudioHook(22050,32784,lock)", "SDL_OpenAudio()",
                                                   "SDL_PauseAudio(0)"}));
    const SDL_AudioSpec& spec = fakeSdl().openedSpec;
    EXPECT_EQ(spec.freq, 22050);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.samples, 4096);
    // SDL works out silence and size itself while opening, so the request leaves both at 0.
    EXPECT_EQ(spec.silence, 0);
    EXPECT_EQ(spec.size, 0u);
    ASSERT_NE(game.audioHook().callback, nullptr);
    EXPECT_EQ(spec.callback, game.audioHook().callback);
    EXPECT_EQ(spec.userdata, &game);
    // When SDL_OpenAudio gets no place for an obtained format, SDL converts to the requested one,
    // so the game's callback can rely on the format it was told.
    EXPECT_FALSE(fakeSdl().openedWithObtained);
    EXPECT_EQ(game.lockGiven(), lockAudio);
}

TEST_F(Audio, BelowFullVolumeTheHostsCallbackScalesTheGamesSamples)
{
    for (int volume : {50, 0}) {
        // Without this the round at volume 0 would also find the callback entry of the round at
        // 50, and the count of 1 below would fail.
        SetUp();
        RecordingGame game(soundScript(true, true));
        startAudio(game, volume);
        const SDL_AudioSpec spec = fakeSdl().openedSpec;
        ASSERT_NE(spec.callback, nullptr);
        // Another callback and another userdata mean that the host stands between SDL and the
        // game. It must then give the game its own userdata back, which the last check of the
        // round reads from the record.
        EXPECT_NE(spec.callback, game.audioHook().callback) << volume;
        EXPECT_NE(spec.userdata, &game) << volume;
        // The game's test sound starts at -25000 and rises by 50 a sample.
        uint8_t stream[8] = {};
        // Runs the callback on the test's own thread, with no device: 8 bytes are four samples.
        spec.callback(spec.userdata, stream, sizeof stream);
        const int16_t expected[] = {-25000, -24950, -24900, -24850};
        for (int i = 0; i < 4; ++i) {
            // Low byte first; the cast restores the sign. -25000 arrives as 0x58, 0x9E, which is
            // 0x9E58.
            const int16_t sample = static_cast<int16_t>(stream[2 * i] | stream[2 * i + 1] << 8);
            // These samples are all even, so half of each is exact (-24950 gives -12475) and
            // rounding plays no part here.
            EXPECT_EQ(sample, expected[i] * volume / 100) << "volume " << volume << ", sample " << i;
        }
        EXPECT_EQ(callsStartingWith("game.callback(self,8)").size(), 1u) << "the game's own userdata";
    }
}

TEST_F(Audio, ScalingRoundsToTheNearestAndStaysInTheSampleRange)
{
    // Halves go away from zero: 3 at 50 is 1.5 and gives 2, -3 gives -2. 32767 at 99 is 32439.33
    // and gives 32439. 30000 at 150 would be 45000, which stops at 32767; wrapped to 16 bits it
    // would be -20536.
    struct Case {
        int volume;
        int16_t in, out;
    } cases[] = {
        {100, 32767, 32767}, {100, -32768, -32768},
        {99, 32767, 32439},  {99, -32768, -32440},
        {50, 3, 2},          {50, -3, -2},
        {50, 1, 1},          {0, -32768, 0},
        {1, 49, 0},          {1, 50, 1},
        {1, -50, -1},        {33, 1000, 330},
        {150, 30000, 32767}, {150, -30000, -32768},  // the setting stops at 100; louder never wraps round
    };
    for (const Case& c : cases) {
        uint8_t bytes[2] = {static_cast<uint8_t>(c.in & 0xFF), static_cast<uint8_t>((c.in >> 8) & 0xFF)};
        scaleSamples(bytes, 2, c.volume);
        EXPECT_EQ(static_cast<int16_t>(bytes[0] | bytes[1] << 8), c.out) << c.in << " at " << c.volume;
    }
    uint8_t odd[3] = {0x10, 0x00, 0x7F};  // a stray last byte is no sample and stays
    scaleSamples(odd, 3, 50);
    EXPECT_EQ(odd[0], 0x08);
    EXPECT_EQ(odd[2], 0x7F);
}

TEST_F(Audio, MutingPausesTheDeviceAndUnmutingStartsIt)
{
    muteAudio(true);
    muteAudio(false);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"SDL_PauseAudio(1)", "SDL_PauseAudio(0)"}));
}

TEST_F(Audio, NullUserdataIsPassedOn)
{
    // A pointer left in place would show that startAudio never set the field; starting from null,
    // the check below could pass by accident.
    fakeSdl().openedSpec.userdata = &someUserdata;
    RecordingGame game(soundScript(true, false));
    startAudio(game);
    EXPECT_EQ(callsStartingWith("SDL_OpenAudio").size(), 1u);
    EXPECT_EQ(fakeSdl().openedSpec.userdata, nullptr);
}

TEST_F(Audio, NullCallbackOpensNoDevice)
{
    // The userdata is set and the callback is not, so it is the missing callback alone that keeps
    // the device closed.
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
    // Must return normally: a failed open costs the sound, not the game.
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
    // The order matters. Pausing first keeps new callbacks from starting; SDL holds the audio lock
    // while a callback runs, so taking it waits for one under way; only then is the device closed.
    stopAudio();
    EXPECT_EQ(callLog(), (std::vector<std::string>{"SDL_PauseAudio(1)", "SDL_LockAudio()", "SDL_UnlockAudio()",
                                                   "SDL_CloseAudio()"}));
}

}  // namespace
