// placed_sse2.h: copies of the SSE2 row conversion, each built behind a pad of its own size
// (see placed_sse2.cpp).
#ifndef TESSIVAL_BENCH_PLACED_SSE2_H
#define TESSIVAL_BENCH_PLACED_SSE2_H

#include "render/frame_convert.h"

// Built with the path's alignment flags.
bool convertRowAligned0(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowAligned16(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowAligned32(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowAligned48(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
// Built with the compiler's default alignment.
bool convertRowDefault0(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowDefault16(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowDefault32(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowDefault48(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);

struct PlacedCopy {
    int pad;
    ConvertRowFunction convert;
};

using PlacedCopies = PlacedCopy[4];

constexpr PlacedCopies alignedCopies = {
    {0, convertRowAligned0}, {16, convertRowAligned16}, {32, convertRowAligned32}, {48, convertRowAligned48}};
constexpr PlacedCopies defaultAlignedCopies = {
    {0, convertRowDefault0}, {16, convertRowDefault16}, {32, convertRowDefault32}, {48, convertRowDefault48}};

#endif
