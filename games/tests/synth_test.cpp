// Tests of the synthesizer: what it renders for each effect, its pitch, muting, the tune,
// and the byte order the audio callback writes.
#include <gtest/gtest.h>

#include <vector>

#include "synth.h"

namespace {

// Each test drives a Synth of its own through playSound, setMusic and setMuted, then judges the
// samples drawn from it here. Rendering moves the synth on, so successive calls hear successive
// stretches of sound, and some tests render only to let time pass. Checks look for exact zeros,
// count sign changes, or compare two synths given the same commands.
std::vector<int16_t> render(Synth& synth, int count) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    renderAudio(synth, out.data(), count);
    return out;
}

bool silent(const std::vector<int16_t>& samples) {
    for (int16_t s : samples) {
        if (s != 0) {
            return false;
        }
    }
    return true;
}

// Zero counts as positive, so a negative half-wave falling to silence adds one change.
int signChanges(const std::vector<int16_t>& samples) {
    int changes = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        changes += (samples[i - 1] < 0) != (samples[i] < 0);
    }
    return changes;
}

TEST(Synth, EveryEffectSoundsAndThenEnds) {
    for (int s = 0; s < static_cast<int>(Sound::Count); ++s) {
        SCOPED_TRACE(testing::Message() << "sound " << s);
        Synth synth;
        EXPECT_TRUE(silent(render(synth, 2048))) << "an idle synth is silent";
        playSound(synth, static_cast<Sound>(s), 0);
        EXPECT_FALSE(silent(render(synth, sampleRate / 2)));
        // With the half second above, 1.5 s have passed before the last check.
        render(synth, sampleRate);  // the longest effect is 1.1 s
        EXPECT_TRUE(silent(render(synth, 2048))) << "no voice is left sounding";
    }
}

TEST(Synth, SwapBlipHasItsPitchAndSemitonesShiftIt) {
    // The blip is a 1200 Hz square for 35 ms: two sign changes a period.
    struct Case {
        int semitones;
        int changes;
    };
    // 1200 Hz for 0.035 s is 42 periods, so 84 changes; 12 semitones up doubles the pitch to 168.
    // The tolerance of 3 allows for the edges.
    for (const Case c : {Case{0, 84}, Case{12, 168}}) {
        Synth synth;
        playSound(synth, Sound::Swap, c.semitones);
        EXPECT_NEAR(signChanges(render(synth, sampleRate * 35 / 1000)), c.changes, 3) << c.semitones;
    }
}

TEST(Synth, MutedRendersSilenceAndDropsWhatWasSounding) {
    Synth synth;
    setMusic(synth, true, 1);
    playSound(synth, Sound::GameOver, 0);
    setMuted(synth, true);
    EXPECT_TRUE(silent(render(synth, sampleRate)));
    playSound(synth, Sound::Pop, 0);
    EXPECT_TRUE(silent(render(synth, 4096)));
    setMuted(synth, false);
    // The tune goes off before the next render, so any sound there could only be a leftover
    // effect.
    setMusic(synth, false, 1);
    EXPECT_TRUE(silent(render(synth, 4096))) << "nothing from before the mute comes back";
}

TEST(Synth, TunePlaysWhileOnAndStopsWhenOff) {
    Synth synth;
    setMusic(synth, true, 1);
    for (int second = 0; second < 3; ++second) {
        EXPECT_FALSE(silent(render(synth, sampleRate))) << "second " << second;
    }
    setMusic(synth, false, 1);
    EXPECT_TRUE(silent(render(synth, 4096)));
}

TEST(Synth, CallbackWritesLittleEndianSamples) {
    Synth a, b;
    playSound(a, Sound::Thud, 0);
    playSound(b, Sound::Thud, 0);
    const std::vector<int16_t> expected = render(a, 3000);
    std::vector<uint8_t> bytes(6001, 0xAB);  // an odd length: the last byte is zeroed
    audioCallback(&b, bytes.data(), static_cast<int>(bytes.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        // Joining the bytes by shifts, low byte first, checks the order whatever the machine's own
        // is.
        const auto value = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        ASSERT_EQ(value, expected[i]) << "sample " << i;
    }
    EXPECT_EQ(bytes.back(), 0);
}

}  // namespace
