// frame_convert_plain.h: the plain row loop, two texels per 32-bit store: the reference path,
// and the tail of the others. Internal linkage, like frame_convert_sse2_row.h, so that each
// file gets its own copy built with its own instruction set.
#ifndef TESSIVAL_FRAME_CONVERT_PLAIN_H
#define TESSIVAL_FRAME_CONVERT_PLAIN_H

#include <stdint.h>
#include <string.h>

namespace {

// Texels from x (even) to w, as ConvertRowFunction describes.
template <bool compare>
inline bool convertPairsFrom(int x, const uint8_t* source, int w, const uint32_t* wide, uint16_t* dest, uint8_t* keep)
{
    bool differs = false;
    for (; x < w; x += 2) {
        if (keep)
            memcpy(keep + x, source + x, 2);
        // Little-endian: the low half lands on texel x.
        const uint32_t pair = wide[source[x]] | wide[source[x + 1]] << 16;
        if (compare) {
            uint32_t old;
            memcpy(&old, dest + x, sizeof old);
            differs = differs || old != pair;
        }
        memcpy(dest + x, &pair, sizeof pair);
    }
    return differs;
}

}  // namespace

#endif
