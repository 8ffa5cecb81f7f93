// audio.cpp: the game's audio callback on SDL's audio device, and the lock around it.
//
// The host makes no sound and mixes nothing: it offers one format, opens the device with the
// game's callback and starts it. A volume below full puts the host's own callback in between,
// which scales the game's samples after it wrote them; at full volume nothing is in between. When the device cannot be
// opened it says why in one line on standard error, and the game runs without sound.
#include "host/audio.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "host/log.h"

#include "SDL.h"

#include "tessival/game_stub.h"

static_assert(audioSampleFormat == AUDIO_S16LSB, "the contract's sample format is SDL's");

namespace {

// What the host's own callback needs; written before the device opens, read only by the
// audio thread after that.
struct ScaledSound {
    AudioCallback callback;
    void* userdata;
    int volume;
};
ScaledSound scaled;

void scaledCallback(void* sound, Uint8* stream, int length)
{
    const ScaledSound& s = *static_cast<ScaledSound*>(sound);
    s.callback(s.userdata, stream, length);
    scaleSamples(stream, length, s.volume);
}

// Samples a callback fills. The browser's SDL queues each buffer behind the ones playing, so
// there the buffer is the latency: 4096 samples lag over a second, 1024 under a quarter.
#ifdef __EMSCRIPTEN__
constexpr Uint16 bufferSamples = 1024;
#else
constexpr Uint16 bufferSamples = 4096;
#endif

}  // namespace

void scaleSamples(uint8_t* stream, int length, int volume)
{
    for (int i = 0; i + 1 < length; i += 2) {
        const int sample = static_cast<int16_t>(static_cast<uint16_t>(stream[i] | stream[i + 1] << 8));
        int value = (sample * volume + (sample < 0 ? -fullVolume / 2 : fullVolume / 2)) / fullVolume;
        value = value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value;
        stream[i] = static_cast<uint8_t>(value & 0xFF);
        stream[i + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
}

void lockAudio(int lock)
{
    if (lock)
        SDL_LockAudio();
    else
        SDL_UnlockAudio();
}

void startAudio(GameStub& game, int volume)
{
    SDL_AudioSpec spec;
    memset(&spec, 0, sizeof spec);
    spec.freq = audioSampleRate;
    spec.format = audioSampleFormat;
    spec.channels = 1;
    spec.samples = bufferSamples;
    AudioHook hook = game.getAudioHook(audioSampleRate, audioSampleFormat, lockAudio);
    if (!hook.callback)
        return;
    spec.callback = hook.callback;
    spec.userdata = hook.userdata;
    if (volume < fullVolume) {
        scaled = ScaledSound{hook.callback, hook.userdata, volume < 0 ? 0 : volume};
        spec.callback = scaledCallback;
        spec.userdata = &scaled;
    }
    if (SDL_OpenAudio(&spec, nullptr) != 0) {
        // Classic SDL's open fails without a reason of its own when no driver started; the one
        // SDL_Init left is still the current error then.
        const char* reason = SDL_GetError();
        logLine("no sound, the game plays silent: %s", reason && *reason ? reason : "SDL gave no reason");
        return;
    }
    SDL_PauseAudio(0);
}

void muteAudio(bool muted)
{
    SDL_PauseAudio(muted ? 1 : 0);
}

void stopAudio()
{
    SDL_PauseAudio(1);
    // Pausing stops further callbacks but does not wait for one in flight; SDL runs each
    // callback under its audio lock, so taking the lock once waits for it to finish.
    SDL_LockAudio();
    SDL_UnlockAudio();
    // Closing the device is what ends the callbacks for good: the browser's SDL, which has no
    // audio thread and no lock, goes on calling back dozens of times after a pause.
    SDL_CloseAudio();
}

void closeAudio()
{
    SDL_CloseAudio();
}
