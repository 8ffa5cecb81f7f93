// frame_convert_table.h: the palette in the forms the conversion paths read, and the shape of
// a path's row function. Plain declarations only, so that the files built for wider
// instruction sets can include it without compiling any shared inline code for them.
#ifndef TESSIVAL_FRAME_CONVERT_TABLE_H
#define TESSIVAL_FRAME_CONVERT_TABLE_H

#include <stddef.h>
#include <stdint.h>

// One palette in every form a path reads.
struct ConvertTable {
    uint32_t wide[256];             // each RGB565 colour in 32 bits: a single load into a register
    alignas(64) uint8_t low[256];   // the colours' low bytes, four 64-byte vectors
    alignas(64) uint8_t high[256];  // their high bytes
};

// Writes w (even, >= 0) indices from source through table into dest as RGB565. With keep, the
// indices are also copied there as they are read. The comparing form also says whether any
// texel differs from what dest held before; the other returns false. Reads no byte of source
// past w and writes no texel of dest past w.
using ConvertRowFunction = bool (*)(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest,
                                    uint8_t* keep);

#endif
