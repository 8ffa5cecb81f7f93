// placed_sse2.cpp: the SSE2 row conversion once more, behind a pad of TESSIVAL_PAD bytes.
//
// Built several times into the benchmark with different pads, with the path's own alignment
// flags and without them, each time with -fno-toplevel-reorder, so that the pad really comes first in the
// object's code: each copy then starts where the pad leaves it unless the alignment flags move
// it. Timing the copies side by side shows whether the conversion's speed depends on where its
// loop lands.
#include "bench/placed_sse2.h"

#include "render/frame_convert_sse2_row.h"

#define TESSIVAL_STRING2(x) #x
#define TESSIVAL_STRING(x) TESSIVAL_STRING2(x)

asm(".text\n\t.balign 64\n");
#if TESSIVAL_PAD > 0
asm(".text\n\t.skip " TESSIVAL_STRING(TESSIVAL_PAD) ", 0xcc\n");
#endif

bool TESSIVAL_PLACED_NAME(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    return convertRowSse2From<false>(0, source, w, table.wide, dest, keep);
}
