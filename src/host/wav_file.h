// wav_file.h: the 44-byte header of a WAV file of 16-bit mono sound, as a headless run writes it.
#ifndef TESSIVAL_WAV_FILE_H
#define TESSIVAL_WAV_FILE_H

#include <stdint.h>

#include <array>

constexpr int wavHeaderBytes = 44;

// RIFF, "WAVE", a "fmt " chunk of PCM at rate, one channel, 16 bits, and the "data" chunk's
// header for dataBytes of samples; every number little-endian.
std::array<uint8_t, wavHeaderBytes> wavHeader(uint32_t rate, uint32_t dataBytes);

#endif
