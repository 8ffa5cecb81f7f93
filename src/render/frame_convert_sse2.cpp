// frame_convert_sse2.cpp: the SSE2 path, which every x86-64 processor runs.
//
// Built with its functions and loops aligned to 64 bytes: the same loop ran a third slower
// when the linker happened to place its start 16 bytes past a 64-byte boundary.
#include "render/frame_convert_paths.h"
#include "render/frame_convert_sse2_row.h"

bool convertRowSse2(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    return convertRowSse2From<false>(0, source, w, table.wide, dest, keep);
}

bool convertRowSse2Compare(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    return convertRowSse2From<true>(0, source, w, table.wide, dest, keep);
}
