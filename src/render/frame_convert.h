// frame_convert.h: one row of palette indices to RGB565 texels, by the fastest way the
// processor has.
//
// Each way (a path) is a pair of row functions over the same table. The path is chosen once,
// the first time it is asked for, from what the processor supports; TESSIVAL_CONVERT forces
// one for tests and measurements. The choice itself is a pure function of the processor's
// features and the variable's value, so that it can be tested on any machine.
#ifndef TESSIVAL_FRAME_CONVERT_H
#define TESSIVAL_FRAME_CONVERT_H

#include <string>

#include "render/frame_convert_table.h"

// Fills table from 256 RGB565 colours.
void fillConvertTable(const uint16_t* palette565, ConvertTable& table);

enum class ConvertPath { reference, sse2, avx512vbmi };

struct RowConverter {
    ConvertPath path;
    ConvertRowFunction convert;
    ConvertRowFunction convertAndCompare;
};

// The processor features the paths need.
struct CpuFeatures {
    bool sse2 = false;
    bool avx512f = false;
    bool avx512bw = false;
    bool avx512vbmi = false;
};

// What this processor (and its operating system, which must save the wider registers) supports.
CpuFeatures processorFeatures();

// "reference", "sse2", "avx512vbmi".
const char* convertPathName(ConvertPath path);
// Whether a processor with these features can run path.
bool processorRuns(ConvertPath path, const CpuFeatures& features);
// The fastest path the processor runs.
ConvertPath bestConvertPath(const CpuFeatures& features);

struct ConvertChoice {
    ConvertPath path;
    std::string warning;  // empty, or one line (without its newline) saying why forced was not taken
};

// The path for a processor with these features, given TESSIVAL_CONVERT's value (null when
// unset; empty counts as unset). A value naming no path, or a path the processor lacks, gives
// the best path and a warning.
ConvertChoice chooseConvertPath(const CpuFeatures& features, const char* forced);

// The row functions of path, which only a processor that runs it may call.
const RowConverter& rowConverter(ConvertPath path);

// The path of this process: chosen on the first call from processorFeatures() and
// TESSIVAL_CONVERT, printing the choice's warning to standard error then; the same ever after.
const RowConverter& chosenRowConverter();

#endif
