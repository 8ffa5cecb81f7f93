// wav_file.cpp: see wav_file.h.
#include "host/wav_file.h"

#include <string.h>

namespace {

// Builds the header of a mono 16-bit PCM WAV file in memory, with each number stored low byte
// first whatever the host's byte order.
void put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::array<uint8_t, wavHeaderBytes> wavHeader(uint32_t rate, uint32_t dataBytes)
{
    constexpr uint16_t channels = 1, bitsPerSample = 16, pcm = 1;
    constexpr uint16_t blockAlign = channels * bitsPerSample / 8;
    std::array<uint8_t, wavHeaderBytes> h{};
    memcpy(&h[0], "RIFF", 4);
    // Counts what follows these first 8 bytes: the other 36 of the header, then the samples.
    put32(&h[4], 36 + dataBytes);
    memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], pcm);
    put16(&h[22], channels);
    put32(&h[24], rate);
    // Bytes per second: a rate of 44100 gives 88200.
    put32(&h[28], rate * blockAlign);
    put16(&h[32], blockAlign);
    put16(&h[34], bitsPerSample);
    memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}
