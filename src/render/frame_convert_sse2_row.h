// frame_convert_sse2_row.h: the SSE2 row conversion, for the files that compile it.
//
// Internal linkage throughout: each file that includes it (the SSE2 path, the tails of the
// wider paths, the benchmark's placed copies) gets its own copy, built with that file's
// instruction set, and no copy can stand in for another at link time.
#ifndef TESSIVAL_FRAME_CONVERT_SSE2_ROW_H
#define TESSIVAL_FRAME_CONVERT_SSE2_ROW_H

#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

#include "render/frame_convert_plain.h"

namespace {

// Texels from x (any even number up to w) to w, as ConvertRowFunction describes.
//
// The table lookups are the cost, and the load ports their limit: eight indices come from one
// 64-bit load and are taken apart in registers, and each colour goes straight from its 32-bit
// entry into a vector register, so eight texels cost nine loads and one 16-byte store. Tried
// and measured slower on random frames: a 65536-entry table of pixel pairs (256 KiB, missing
// the first-level cache on most lookups, though twice as fast on frames of few colours), the
// AVX2 gather, and eight 16-bit lookups from single-byte loads (what the compiler makes of a
// plain unrolled loop).
template <bool compare>
inline bool convertRowSse2From(int x, const uint8_t* source, int w, const uint32_t* wide, uint16_t* dest, uint8_t* keep)
{
    __m128i changed = _mm_setzero_si128();
    for (; x + 8 <= w; x += 8) {
        uint64_t indices;
        memcpy(&indices, source + x, sizeof indices);
        if (keep)
            memcpy(keep + x, &indices, sizeof indices);
        // 32-bit halves: the compiler takes their bytes apart without 64-bit shifts.
        const uint32_t low = uint32_t(indices), high = uint32_t(indices >> 32);
        auto colour = [wide](uint32_t index) { return _mm_cvtsi32_si128(int(wide[index])); };
        const __m128i p0 = _mm_unpacklo_epi16(colour(low & 255), colour((low >> 8) & 255));
        const __m128i p1 = _mm_unpacklo_epi16(colour((low >> 16) & 255), colour(low >> 24));
        const __m128i p2 = _mm_unpacklo_epi16(colour(high & 255), colour((high >> 8) & 255));
        const __m128i p3 = _mm_unpacklo_epi16(colour((high >> 16) & 255), colour(high >> 24));
        const __m128i texels = _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
        __m128i* at = reinterpret_cast<__m128i*>(dest + x);
        if (compare)
            changed = _mm_or_si128(changed, _mm_xor_si128(texels, _mm_loadu_si128(at)));
        _mm_storeu_si128(at, texels);
    }
    const bool differs = compare && _mm_movemask_epi8(_mm_cmpeq_epi8(changed, _mm_setzero_si128())) != 0xFFFF;
    const bool tailDiffers = convertPairsFrom<compare>(x, source, w, wide, dest, keep);
    return differs || tailDiffers;
}

}  // namespace

#endif
