// frame_convert.cpp: the palette's forms, the plain row loop, and the choice of a path.
#include "render/frame_convert.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "render/frame_convert_paths.h"
#include "render/frame_convert_plain.h"

namespace {

// The plain loop: what every other path is tested against.
template <bool compare>
bool convertRowPlain(const uint8_t* source, int w, const ConvertTable& table, uint16_t* dest, uint8_t* keep)
{
    return convertPairsFrom<compare>(0, source, w, table.wide, dest, keep);
}

const RowConverter converters[] = {
    {ConvertPath::reference, convertRowPlain<false>, convertRowPlain<true>},
#ifndef __EMSCRIPTEN__
    {ConvertPath::sse2, convertRowSse2, convertRowSse2Compare},
    {ConvertPath::avx512vbmi, convertRowAvx512Vbmi, convertRowAvx512VbmiCompare},
#endif
};

constexpr ConvertPath allPaths[] = {ConvertPath::reference, ConvertPath::sse2, ConvertPath::avx512vbmi};

}  // namespace

void fillConvertTable(const uint16_t* palette565, ConvertTable& table)
{
    for (int i = 0; i < 256; ++i) {
        table.wide[i] = palette565[i];
        table.low[i] = uint8_t(palette565[i]);
        table.high[i] = uint8_t(palette565[i] >> 8);
    }
}

CpuFeatures processorFeatures()
{
    // A WebAssembly build has no x86 paths, and reports none of the features.
    CpuFeatures features;
#ifndef __EMSCRIPTEN__
    // Also checks that the operating system saves the registers each extension widens.
    __builtin_cpu_init();
    features.sse2 = __builtin_cpu_supports("sse2");
    features.avx512f = __builtin_cpu_supports("avx512f");
    features.avx512bw = __builtin_cpu_supports("avx512bw");
    features.avx512vbmi = __builtin_cpu_supports("avx512vbmi");
#endif
    return features;
}

const char* convertPathName(ConvertPath path)
{
    switch (path) {
    case ConvertPath::reference: return "reference";
    case ConvertPath::sse2: return "sse2";
    case ConvertPath::avx512vbmi: return "avx512vbmi";
    }
    return "?";
}

bool processorRuns(ConvertPath path, const CpuFeatures& features)
{
    switch (path) {
    case ConvertPath::reference: return true;
    case ConvertPath::sse2: return features.sse2;
    case ConvertPath::avx512vbmi: return features.sse2 && features.avx512f && features.avx512bw && features.avx512vbmi;
    }
    return false;
}

ConvertPath bestConvertPath(const CpuFeatures& features)
{
    // No AVX2 path: on an AMD Zen 3 without AVX-512, the SSE2 lookups with 32-byte stores took
    // 1.2-1.3 times the SSE2 path's time, and 32-bit gathers 1.8 times.
    for (ConvertPath path : {ConvertPath::avx512vbmi, ConvertPath::sse2})
        if (processorRuns(path, features))
            return path;
    return ConvertPath::reference;
}

ConvertChoice chooseConvertPath(const CpuFeatures& features, const char* forced)
{
    const ConvertPath best = bestConvertPath(features);
    if (!forced || !*forced)
        return {best, ""};
    const std::string fallback = std::string("; using ") + convertPathName(best);
    for (ConvertPath path : allPaths) {
        if (strcmp(forced, convertPathName(path)) != 0)
            continue;
        if (processorRuns(path, features))
            return {path, ""};
        return {best, std::string("TESSIVAL_CONVERT: this processor has no ") + convertPathName(path) + fallback};
    }
    std::string names;
    for (ConvertPath path : allPaths)
        names += std::string(names.empty() ? "" : ", ") + convertPathName(path);
    return {best, "TESSIVAL_CONVERT: \"" + std::string(forced) + "\" is not one of " + names + fallback};
}

const RowConverter& rowConverter(ConvertPath path)
{
    for (const RowConverter& converter : converters)
        if (converter.path == path)
            return converter;
    return converters[0];
}

const RowConverter& chosenRowConverter()
{
    static const RowConverter& chosen = []() -> const RowConverter& {
        const ConvertChoice choice = chooseConvertPath(processorFeatures(), getenv("TESSIVAL_CONVERT"));
        if (!choice.warning.empty()) {
            fprintf(stderr, "tessival: %s\n", choice.warning.c_str());
            fflush(stderr);
        }
        return rowConverter(choice.path);
    }();
    return chosen;
}
