// placed_sse2.h: copies of the SSE2 row conversion, each built behind a pad of its own size
// (see placed_sse2.cpp).
#ifndef TESSIVAL_BENCH_PLACED_SSE2_H
#define TESSIVAL_BENCH_PLACED_SSE2_H

#include "render/frame_convert.h"

bool convertRowPlaced0(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowPlaced16(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowPlaced32(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowPlaced48(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);

struct PlacedCopy {
    int pad;
    ConvertRowFunction convert;
};

constexpr PlacedCopy placedCopies[] = {
    {0, convertRowPlaced0}, {16, convertRowPlaced16}, {32, convertRowPlaced32}, {48, convertRowPlaced48}};

#endif
