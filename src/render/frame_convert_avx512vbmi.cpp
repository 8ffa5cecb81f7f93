// frame_convert_avx512vbmi.cpp: the byte-permute path, for processors with AVX-512 VBMI.
//
// Built for AVX-512 F, BW and VBMI; only called where the processor has them. Includes no
// header with inline functions of external linkage, so that none compiled here for AVX-512
// can be the copy the linker keeps for code that runs on any processor.
//
// The table is split into the colours' low bytes and their high bytes, each 256 bytes, four
// vectors. A two-source byte permute looks up 64 indices at once in 128 entries (index bit 6
// picks the source, bits 0-5 the byte), so two permutes and a blend on index bit 7 give 64 low
// bytes, the same for the high bytes, and two more permutes interleave them into 64 texels.
// Eight permutes per 64 texels and no table loads in the loop: it runs at about the speed of
// reading the frame and writing the texels. 16-bit permutes (four 64-entry tables by the top
// two index bits) measured twice its time, and gathers slower than the SSE2 path.
#include <immintrin.h>

#include "render/frame_convert_paths.h"
#include "render/frame_convert_sse2_row.h"

namespace {

// Byte j of a 64-byte result of texels first..first+31: texel first + j / 2's low byte (j even,
// from the first source) or high byte (j odd, the second source: bit 6 set).
#define TEXEL(t) (t), ((t) | 64)
#define TEXELS4(t) TEXEL(t), TEXEL((t) + 1), TEXEL((t) + 2), TEXEL((t) + 3)
#define TEXELS16(t) TEXELS4(t), TEXELS4((t) + 4), TEXELS4((t) + 8), TEXELS4((t) + 12)
alignas(64) const uint8_t firstTexels[64] = {TEXELS16(0), TEXELS16(16)};
alignas(64) const uint8_t secondTexels[64] = {TEXELS16(32), TEXELS16(48)};
#undef TEXELS16
#undef TEXELS4
#undef TEXEL

template <bool compare>
inline bool convertRowVbmi(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    const __m512i low0 = _mm512_loadu_si512(table.low), low1 = _mm512_loadu_si512(table.low + 64);
    const __m512i low2 = _mm512_loadu_si512(table.low + 128), low3 = _mm512_loadu_si512(table.low + 192);
    const __m512i high0 = _mm512_loadu_si512(table.high), high1 = _mm512_loadu_si512(table.high + 64);
    const __m512i high2 = _mm512_loadu_si512(table.high + 128), high3 = _mm512_loadu_si512(table.high + 192);
    const __m512i first = _mm512_loadu_si512(firstTexels), second = _mm512_loadu_si512(secondTexels);
    __m512i changed = _mm512_setzero_si512();
    int x = 0;
    for (; x + 64 <= w; x += 64) {
        const __m512i indices = _mm512_loadu_si512(source + x);
        if (keep)
            _mm512_storeu_si512(keep + x, indices);
        const __mmask64 upper = _mm512_movepi8_mask(indices);  // index bit 7: entries 128..255
        const __m512i lowBytes = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(low0, indices, low1),
                                                        _mm512_permutex2var_epi8(low2, indices, low3));
        const __m512i highBytes = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(high0, indices, high1),
                                                         _mm512_permutex2var_epi8(high2, indices, high3));
        const __m512i texels0 = _mm512_permutex2var_epi8(lowBytes, first, highBytes);
        const __m512i texels1 = _mm512_permutex2var_epi8(lowBytes, second, highBytes);
        uint16_t* at = dest + x;
        if (compare) {
            changed = _mm512_or_si512(changed, _mm512_xor_si512(texels0, _mm512_loadu_si512(at)));
            changed = _mm512_or_si512(changed, _mm512_xor_si512(texels1, _mm512_loadu_si512(at + 32)));
        }
        _mm512_storeu_si512(at, texels0);
        _mm512_storeu_si512(at + 32, texels1);
    }
    const bool differs = compare && _mm512_test_epi64_mask(changed, changed) != 0;
    // The last 0 to 62 texels: full-width loads there could reach past the row's end.
    const bool tailDiffers = convertRowSse2From<compare>(x, source, w, table.wide, dest, keep);
    return differs || tailDiffers;
}

}  // namespace

bool convertRowAvx512Vbmi(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    return convertRowVbmi<false>(source, w, table, dest, keep);
}

bool convertRowAvx512VbmiCompare(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    return convertRowVbmi<true>(source, w, table, dest, keep);
}
