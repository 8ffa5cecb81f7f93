// synth.h: the game's sound: a few square, triangle and noise voices with pitch slides and
// decaying envelopes, a table of effects, and a short looping tune. It renders 16-bit mono
// samples at 22050 Hz into the host's audio callback. No sample files, no mixing library.
//
// The audio callback reads a Synth on the audio thread; every other function here changes
// one, so the game calls them only while it holds the host's audio lock.
#ifndef TESSIVAL_GAME_SYNTH_H
#define TESSIVAL_GAME_SYNTH_H

#include <array>
#include <cstdint>

#include "tessival/game_stub.h"
#include "rules.h"

constexpr int sampleRate = audioSampleRate;

enum class Wave : uint8_t { Square, Triangle, Noise };

struct Voice {
    int delay;   // samples before it sounds
    int length;  // samples it sounds for; 0 means the voice is free
    int age;
    uint32_t phase;
    uint32_t startStep, endStep;  // phase increments per sample at the start and at the end
    int volume;                   // peak amplitude
    Wave wave;
    int held;  // the noise level until the phase next wraps
};

struct Synth {
    std::array<Voice, 12> effects{};
    std::array<Voice, 2> tune{};  // bass and lead, apart so that effects never steal them
    bool muted = false;
    bool music = false;
    int samplesPerBeat = sampleRate / 6;
    int beat = 0;
    int toNextBeat = 0;
    uint32_t noise = 0x2545F491u;
};

void playSound(Synth& synth, Sound sound, int semitones);
// The tune plays while on; it quickens with the level.
void setMusic(Synth& synth, bool on, int level);
// Muted, the synth renders silence and drops what was sounding.
void setMuted(Synth& synth, bool muted);
void silence(Synth& synth);
void renderAudio(Synth& synth, int16_t* out, int count);

// The host's audio callback: userdata is the Synth, stream gets len bytes of signed 16-bit
// little-endian mono samples.
void audioCallback(void* userdata, uint8_t* stream, int len);

#endif
