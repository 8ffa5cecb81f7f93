// synth.cpp: the voices, the effect table, the tune, and the rendering of samples. Runs on
// the audio thread through audioCallback; the callers of the other functions hold the lock.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace {

// One voice of an effect: its pitch slides from startHz to endHz over lengthMs. delayMs counts
// from the start of the effect, so LevelUp's delays of 0, 110 and 220 make its notes follow one
// another.
struct Note {
    Wave wave;
    int startHz, endHz;
    int delayMs, lengthMs;
    int volume;
};

struct Effect {
    int count;
    Note notes[3];
};

// Indexed by the value of Sound, so the rows must keep the enum's order. A sound added without a
// row would get a zeroed entry with count 0 and stay silent.
constexpr Effect effectTable[static_cast<int>(Sound::Count)] = {
    /* Fire */ {1, {{Wave::Square, 880, 440, 0, 70, 2200}}},
    /* Pop */ {2, {{Wave::Triangle, 660, 1320, 0, 90, 5200}, {Wave::Square, 1320, 1320, 40, 60, 1400}}},
    /* Split */ {2, {{Wave::Noise, 3000, 800, 0, 110, 3200}, {Wave::Square, 220, 150, 0, 80, 1800}}},
    /* Thud */ {2, {{Wave::Square, 120, 45, 0, 280, 5000}, {Wave::Noise, 600, 200, 0, 200, 3000}}},
    /* Flare */ {2, {{Wave::Noise, 400, 8000, 0, 600, 3600}, {Wave::Triangle, 220, 880, 0, 600, 4500}}},
    /* Swap */ {1, {{Wave::Square, 1200, 1200, 0, 35, 1800}}},
    /* Empty */ {1, {{Wave::Square, 180, 160, 0, 120, 2500}}},
    /* LevelUp */
    {3,
     {{Wave::Triangle, 523, 523, 0, 120, 5000},
      {Wave::Triangle, 659, 659, 110, 120, 5000},
      {Wave::Triangle, 784, 784, 220, 240, 5000}}},
    /* Start */ {2, {{Wave::Square, 262, 524, 0, 250, 2200}, {Wave::Triangle, 524, 1048, 200, 250, 4000}}},
    /* Pause */ {2, {{Wave::Triangle, 440, 440, 0, 90, 3500}, {Wave::Triangle, 330, 330, 80, 120, 3500}}},
    /* GameOver */ {2, {{Wave::Square, 440, 110, 0, 900, 3000}, {Wave::Triangle, 330, 82, 100, 1000, 4500}}},
};

// Four bars of arpeggios (A minor, G, F, E), eight beats each, as MIDI note numbers.
constexpr int tuneBeats = 32;
constexpr uint8_t leadNotes[tuneBeats] = {69, 72, 76, 72, 69, 72, 76, 79, 67, 71, 74, 71, 67, 71, 74, 76,
                                          65, 69, 72, 69, 65, 69, 72, 77, 64, 68, 71, 68, 64, 71, 76, 74};
constexpr uint8_t bassRoots[4] = {45, 43, 41, 40};
constexpr int bassVolume = 2600;
constexpr int leadVolume = 800;

// The phase is a 32-bit fraction of a cycle that wraps once per period: at 22050 Hz, a 440 Hz tone
// wraps about every 50 samples. hz must stay below the sample rate for the step to fit.
uint32_t phaseStep(double hz) {
    return static_cast<uint32_t>(hz * 4294967296.0 / sampleRate);
}

double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// The length is at least 1 because 0 marks a free voice and sampleOf divides by it. The values
// follow the order of Voice's members.
Voice makeVoice(Wave wave, double startHz, double endHz, int delayMs, int lengthMs, int volume) {
    return {delayMs * sampleRate / 1000,
            std::max(1, lengthMs * sampleRate / 1000),
            0,
            0,
            phaseStep(startHz),
            phaseStep(endHz),
            volume,
            wave,
            0};
}

// A free voice, or else the one nearest its end.
Voice& voiceFor(Synth& synth) {
    Voice* best = &synth.effects[0];
    for (Voice& v : synth.effects) {
        if (v.length == 0) {
            return v;
        }
        // With every voice busy, the one with the fewest samples left is cut off. A voice still in
        // its delay counts with its full length.
        if (v.length - v.age < best->length - best->age) {
            best = &v;
        }
    }
    return *best;
}

// The lead gets a new note on each beat, the bass one on every fourth, held for four. Each root is
// thus struck twice in its bar: beats 8 and 12 both use bassRoots[1].
void startBeat(Synth& synth) {
    const int beat = synth.beat;
    // Rounding down lets a note end just before the next: at 3675 samples a beat this gives 166
    // ms, which makeVoice turns into 3660 samples.
    const int beatMs = synth.samplesPerBeat * 1000 / sampleRate;
    synth.tune[1] = makeVoice(Wave::Square, midiHz(leadNotes[beat]), midiHz(leadNotes[beat]), 0, beatMs, leadVolume);
    if (beat % 4 == 0) {
        const double root = midiHz(bassRoots[beat / 8]);
        synth.tune[0] = makeVoice(Wave::Triangle, root, root, 0, beatMs * 4, bassVolume);
    }
    synth.beat = (beat + 1) % tuneBeats;
}

// A xorshift generator: state must not be 0, or it would stay 0 for good.
uint32_t nextNoise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// One sample of the voice, then it moves on; a finished voice frees itself.
int sampleOf(Voice& v, uint32_t& noise) {
    if (v.length == 0) {
        return 0;
    }
    if (v.delay > 0) {
        --v.delay;
        return 0;
    }
    // Signed and 64 bits wide, because a slide may go down and its product with the age outgrows
    // 32 bits. Halfway through Fire, the step is that of 660 Hz, between 880 and 440.
    const int64_t span = static_cast<int64_t>(v.endStep) - static_cast<int64_t>(v.startStep);
    const uint32_t step = static_cast<uint32_t>(v.startStep + span * v.age / v.length);
    const uint32_t before = v.phase;
    v.phase += step;
    int wave = 0;  // -32768 .. 32767
    switch (v.wave) {
    case Wave::Square:
        wave = (before & 0x80000000u) ? -32767 : 32767;
        break;
    case Wave::Triangle: {
        // The top 16 bits of the phase climb from 0 to 65535; folding them at the middle takes the
        // wave from -32767 up to 32767 and back.
        const int t = static_cast<int>(before >> 16);
        wave = (t < 32768 ? t : 65535 - t) * 2 - 32767;
        break;
    }
    case Wave::Noise:
        // A new random level is drawn only when the phase wraps, so the note's frequency sets how
        // often the noise changes. Age 0 draws the first one, as held starts at 0.
        if (v.phase < before || v.age == 0) {
            v.held = (nextNoise(noise) & 1) ? 32767 : -32767;
        }
        wave = v.held;
        break;
    }
    // A short attack against clicks, then a straight decay to nothing.
    constexpr int attack = 64;
    const int left = v.length - v.age;
    // Scaled by the voice's length: with 1543 samples it rises to 771 at age 32, then follows the
    // samples left, 1479 at age 64. Dividing by the length below turns it into a fraction of the
    // volume.
    const int64_t envelope = v.age < attack ? static_cast<int64_t>(v.age) * v.length / attack : left;
    const int out = static_cast<int>(static_cast<int64_t>(wave) * v.volume / 32767 * envelope / v.length);
    if (++v.age >= v.length) {
        v = Voice{};
    }
    return out;
}

}  // namespace

void playSound(Synth& synth, Sound sound, int semitones) {
    if (synth.muted) {
        return;
    }
    const Effect& effect = effectTable[static_cast<int>(sound)];
    // Twelve semitones double both ends of the slide; delays and lengths stay the same.
    const double shift = std::pow(2.0, semitones / 12.0);
    for (int i = 0; i < effect.count; ++i) {
        const Note& n = effect.notes[i];
        voiceFor(synth) = makeVoice(n.wave, n.startHz * shift, n.endHz * shift, n.delayMs, n.lengthMs, n.volume);
    }
}

void setMusic(Synth& synth, bool on, int level) {
    // Only a change from off to on restarts the tune, so a call while it plays just sets the
    // tempo. With toNextBeat at 0, the next sample rendered starts beat 0.
    if (on && !synth.music) {
        synth.beat = 0;
        synth.toNextBeat = 0;
    }
    if (!on) {
        synth.tune = {};
    }
    synth.music = on;
    // Level 1 gives 3675 samples a beat; from level 5 on it stays at 2205, ten beats a second.
    // renderAudio picks up the new length at the next beat.
    synth.samplesPerBeat = sampleRate / std::min(10, 5 + level);
}

void setMuted(Synth& synth, bool muted) {
    synth.muted = muted;
    if (muted) {
        silence(synth);
    }
}

// Leaves music and beat alone, so a tune that is on carries on with its next beat.
void silence(Synth& synth) {
    synth.effects = {};
    synth.tune = {};
}

void renderAudio(Synth& synth, int16_t* out, int count) {
    // Returning here also holds the beat counter still, so the tune resumes where it stopped once
    // unmuted.
    if (synth.muted) {
        std::fill(out, out + count, int16_t{0});
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (synth.music && --synth.toNextBeat <= 0) {
            startBeat(synth);
            synth.toNextBeat = synth.samplesPerBeat;
        }
        int mixed = 0;
        for (Voice& v : synth.effects) {
            mixed += sampleOf(v, synth.noise);
        }
        for (Voice& v : synth.tune) {
            mixed += sampleOf(v, synth.noise);
        }
        // The voices are summed as int and may together exceed 16 bits; clamping keeps a loud
        // moment from wrapping round to the opposite sign.
        out[i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
    }
}

void audioCallback(void* userdata, uint8_t* stream, int len) {
    Synth& synth = *static_cast<Synth*>(userdata);
    constexpr int chunk = 512;
    int16_t samples[chunk];
    // Takes whole samples only, in pieces that fit the fixed buffer: 1025 bytes make one piece of
    // 512 samples, and the odd last byte is zeroed after the loop.
    for (int done = 0; done + 1 < len;) {
        const int count = std::min(chunk, (len - done) / 2);
        renderAudio(synth, samples, count);
        // Bytes written one by one: little-endian whatever the machine's own order.
        for (int i = 0; i < count; ++i, done += 2) {
            const uint16_t bits = static_cast<uint16_t>(samples[i]);
            stream[done] = static_cast<uint8_t>(bits & 0xff);
            stream[done + 1] = static_cast<uint8_t>(bits >> 8);
        }
    }
    if (len % 2 == 1) {
        stream[len - 1] = 0;
    }
}
