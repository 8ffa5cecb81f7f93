// convert_path_param.h: tests run once for every frame conversion path, each skipped, saying
// so, where the processor cannot run it.
#ifndef TESSIVAL_CONVERT_PATH_PARAM_H
#define TESSIVAL_CONVERT_PATH_PARAM_H

#include <gtest/gtest.h>

#include "render/frame_convert.h"

// A fixture instantiated through the macro below runs each of its TEST_P cases once per listed
// path, and the cases reach the code under test through converter().
class ConvertPathParam : public testing::TestWithParam<ConvertPath> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no unsupported instruction is
        // reached.
        if (!processorRuns(GetParam(), processorFeatures()))
            GTEST_SKIP() << "this processor has no " << convertPathName(GetParam())
                         << ": the path is built but cannot run here";
    }
    const RowConverter& converter() const { return rowConverter(GetParam()); }
};

// A path missing from this list goes untested without any failure.
constexpr ConvertPath everyConvertPath[] = {ConvertPath::reference, ConvertPath::sse2, ConvertPath::avx512vbmi};

inline std::string convertPathParamName(const testing::TestParamInfo<ConvertPath>& info)
{
    // googletest needs these names unique, of letters, digits and underscores only.
    return convertPathName(info.param);
}

#define TESSIVAL_INSTANTIATE_FOR_EVERY_PATH(fixture)                                                                   \
    INSTANTIATE_TEST_SUITE_P(EveryPath, fixture, testing::ValuesIn(everyConvertPath), convertPathParamName)

#endif
