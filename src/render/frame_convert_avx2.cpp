// frame_convert_avx2.cpp: the SSE2 path's lookups with 32-byte stores, for processors with
// AVX2 and without AVX-512 VBMI.
//
// Built for AVX2; only called where the processor has it. Includes no header with inline
// functions of external linkage (see frame_convert_avx512vbmi.cpp).
#include <immintrin.h>

#include "render/frame_convert_paths.h"
#include "render/frame_convert_sse2_row.h"

namespace {

inline __m128i colour(const uint32_t* wide, uint32_t index)
{
    return _mm_cvtsi32_si128(int(wide[index]));
}

// Eight texels from the eight indices in one 64-bit word.
inline __m128i eightTexels(const uint32_t* wide, uint64_t indices)
{
    // Splitting the word into halves keeps each index a byte of 0 to 255, within the table's 256
    // entries; low's first byte is the leftmost texel.
    const uint32_t low = uint32_t(indices), high = uint32_t(indices >> 32);
    const __m128i p0 = _mm_unpacklo_epi16(colour(wide, low & 255), colour(wide, (low >> 8) & 255));
    const __m128i p1 = _mm_unpacklo_epi16(colour(wide, (low >> 16) & 255), colour(wide, low >> 24));
    const __m128i p2 = _mm_unpacklo_epi16(colour(wide, high & 255), colour(wide, (high >> 8) & 255));
    const __m128i p3 = _mm_unpacklo_epi16(colour(wide, (high >> 16) & 255), colour(wide, high >> 24));
    // Each unpack uses just the low lanes, where the colours sit: pairs become fours, then eight
    // texels in index order.
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
}

// Sixteen texels a step, then the SSE2 loop, then pairs: w = 46 gives 32 texels here, 8 there and
// 6 as pairs. x stays a multiple of 16, so the tail starts even as it must.
template <bool compare>
inline bool convertRowWide(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    const uint32_t* wide = table.wide;
    __m256i changed = _mm256_setzero_si256();
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        if (keep)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(keep + x), indices);
        const __m256i texels =
            _mm256_inserti128_si256(_mm256_castsi128_si256(eightTexels(wide, uint64_t(_mm_cvtsi128_si64(indices)))),
                                    eightTexels(wide, uint64_t(_mm_extract_epi64(indices, 1))), 1);
        __m256i* at = reinterpret_cast<__m256i*>(dest + x);
        // Must come before the store, which overwrites the old texels. A bit set in changed stays
        // set for the rest of the row.
        if (compare)
            changed = _mm256_or_si256(changed, _mm256_xor_si256(texels, _mm256_loadu_si256(at)));
        _mm256_storeu_si256(at, texels);
    }
    // testz gives 1 only when changed is all zero, that is when every old texel matched.
    const bool differs = compare && !_mm256_testz_si256(changed, changed);
    // Called on its own line because it also writes the last texels: inside the || below, a
    // difference already found would skip it.
    const bool tailDiffers = convertRowSse2From<compare>(x, source, w, wide, dest, keep);
    return differs || tailDiffers;
}

}  // namespace

// Returns false whatever dest held, since neither the vectors nor the tail compare.
bool convertRowAvx2(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    return convertRowWide<false>(source, w, table, dest, keep);
}

bool convertRowAvx2Compare(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    return convertRowWide<true>(source, w, table, dest, keep);
}
