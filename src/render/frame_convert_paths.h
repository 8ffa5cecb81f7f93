// frame_convert_paths.h: the row functions of each path, defined each in its own file built
// for its instruction set. Reached through rowConverter(), which pairs them; only a processor
// that runs a path may call its functions.
#ifndef TESSIVAL_FRAME_CONVERT_PATHS_H
#define TESSIVAL_FRAME_CONVERT_PATHS_H

#include "render/frame_convert_table.h"

bool convertRowSse2(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowSse2Compare(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowAvx512Vbmi(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep);
bool convertRowAvx512VbmiCompare(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest,
                                 uint8_t* keep);

#endif
