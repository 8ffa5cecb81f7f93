// frame_convert_test.cpp: every conversion path against the plain reference loop, and the
// choice of a path from the processor's features and TESSIVAL_CONVERT.
//
// A path this processor cannot run is skipped, saying so; the choice is tested for every
// processor as a pure function of the features.
#include "render/frame_convert.h"

#include "convert_path_param.h"
#include "guarded_bytes.h"
#include "render/gl_texture.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ConvertPathTest = ConvertPathParam;

std::vector<uint16_t> randomPalette(std::mt19937& random)
{
    std::vector<uint16_t> palette(256);
    for (uint16_t& colour : palette)
        colour = uint16_t(random());
    return palette;
}

std::vector<uint8_t> randomBytes(size_t count, std::mt19937& random)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

// w x h random indices at the given pitch, into a destination with a row more than the frame:
// the path must write what the reference writes, and nothing right of w or below h.
void expectFrameMatchesReference(const RowConverter& converter, int w, int h, int pitch, std::mt19937& random)
{
    const std::vector<uint16_t> palette = randomPalette(random);
    const std::vector<uint8_t> frame = randomBytes(size_t(w) * size_t(h), random);
    std::vector<uint16_t> converted(size_t(pitch) * size_t(h + 1), 0xA5A5), reference = converted;
    convertFrameWith(converter, frame.data(), w, h, palette.data(), converted.data(), pitch);
    convertFrameReference(frame.data(), w, h, palette.data(), reference.data(), pitch);
    ASSERT_EQ(converted, reference) << w << " x " << h << ", pitch " << pitch;
}

TEST_P(ConvertPathTest, EqualsTheReferenceAtEveryEvenWidthWithAndWithoutPadding)
{
    std::mt19937 random(23);
    constexpr int widestFrame = 8192;  // the widest the host accepts
    for (int w = 2; w <= widestFrame; w += 2) {
        expectFrameMatchesReference(converter(), w, 2, w, random);
        expectFrameMatchesReference(converter(), w, 2, w + 2 + 2 * int(random() % 40), random);
        if (HasFatalFailure())
            return;
    }
}

TEST_P(ConvertPathTest, EqualsTheReferenceOnWholeFrames)
{
    constexpr int sizes[][3] = {{320, 200, 320}, {320, 200, 512}, {640, 480, 640}, {1920, 1080, 2048}, {8192, 8, 8192}};
    std::mt19937 random(2323);
    for (const auto& size : sizes)
        expectFrameMatchesReference(converter(), size[0], size[1], size[2], random);
}

// The row functions alone: the comparing form says whether any texel changed, wherever it is,
// and both copy the indices to keep.
TEST_P(ConvertPathTest, ComparingFormFindsAChangedTexelAnywhereAndBothKeepTheIndices)
{
    std::mt19937 random(7);
    for (int w : {2, 8, 14, 16, 30, 64, 70, 126, 128, 192, 320, 638}) {
        const std::vector<uint8_t> source = randomBytes(size_t(w), random);
        std::vector<uint16_t> palette = randomPalette(random);
        ConvertTable table;
        fillConvertTable(palette.data(), table);
        std::vector<uint16_t> expected(static_cast<size_t>(w));
        convertFrameReference(source.data(), w, 1, palette.data(), expected.data(), w);

        std::vector<uint16_t> dest = expected;
        std::vector<uint8_t> keep(size_t(w) + 1, 0xEE);
        EXPECT_FALSE(converter().convertAndCompare(source.data(), w, table, dest.data(), keep.data()))
            << "width " << w << ", nothing changed";
        EXPECT_EQ(std::vector<uint8_t>(keep.begin(), keep.end() - 1), source) << "width " << w;
        EXPECT_EQ(keep.back(), 0xEE) << "width " << w << ": kept past the row";

        for (int changed : {0, w / 2, w - 1, int(random() % unsigned(w))}) {
            dest = expected;
            dest[size_t(changed)] ^= 1;
            EXPECT_TRUE(converter().convertAndCompare(source.data(), w, table, dest.data(), nullptr))
                << "width " << w << ", texel " << changed << " changed";
            EXPECT_EQ(dest, expected) << "width " << w;
            dest[size_t(changed)] ^= 0x8000;
            EXPECT_FALSE(converter().convert(source.data(), w, table, dest.data(), keep.data()))
                << "width " << w << ": the other form compares nothing";
            EXPECT_EQ(dest, expected) << "width " << w;
        }
    }
}

// A frame whose last index is the last byte before a page the process may not touch, and
// texels and kept indices that end the same way: a load or store past either end faults.
TEST_P(ConvertPathTest, TouchesNothingPastTheFrameTheTexelsOrTheKeptIndices)
{
    std::mt19937 random(11);
    std::vector<int> widths;
    for (int w = 2; w <= 200; w += 2)
        widths.push_back(w);
    for (int w : {318, 320, 382, 384, 640, 1918, 1920, 8190, 8192})
        widths.push_back(w);
    for (int w : widths) {
        const int h = 3;
        const size_t pixels = size_t(w) * h;
        const std::vector<uint8_t> bytes = randomBytes(pixels, random);
        const GuardedBytes frame(std::string(bytes.begin(), bytes.end()));
        const GuardedBytes texels(std::string(pixels * 2, '\0'));
        const GuardedBytes kept(std::string(size_t(w), '\0'));
        const std::vector<uint16_t> palette = randomPalette(random);
        ConvertTable table;
        fillConvertTable(palette.data(), table);
        const uint8_t* source = reinterpret_cast<const uint8_t*>(frame.data());
        uint16_t* dest = reinterpret_cast<uint16_t*>(texels.data());
        uint8_t* keep = reinterpret_cast<uint8_t*>(kept.data());
        for (int r = 0; r < h; ++r) {
            converter().convert(source + size_t(r) * w, w, table, dest + size_t(r) * w, nullptr);
            // The last row again, comparing and keeping: the loads of the old texels too.
            converter().convertAndCompare(source + size_t(r) * w, w, table, dest + size_t(r) * w, keep);
        }
        std::vector<uint16_t> expected(pixels);
        convertFrameReference(bytes.data(), w, h, palette.data(), expected.data(), w);
        ASSERT_EQ(memcmp(dest, expected.data(), pixels * 2), 0) << "width " << w;
        ASSERT_EQ(memcmp(keep, bytes.data() + pixels - size_t(w), size_t(w)), 0) << "width " << w;
    }
}

TESSIVAL_INSTANTIATE_FOR_EVERY_PATH(ConvertPathTest);

CpuFeatures features(const std::string& names)
{
    CpuFeatures f;
    std::istringstream words(names);
    for (std::string word; words >> word;) {
        f.sse2 = f.sse2 || word == "sse2";
        f.avx512f = f.avx512f || word == "avx512f";
        f.avx512bw = f.avx512bw || word == "avx512bw";
        f.avx512vbmi = f.avx512vbmi || word == "avx512vbmi";
    }
    return f;
}

TEST(ConvertPathChoice, TakesTheBestPathTheProcessorRunsUnlessForced)
{
    const std::string vbmi = "sse2 avx2 avx512f avx512bw avx512vbmi";
    const struct {
        std::string features;
        const char* forced;
        ConvertPath path;
        std::string warning;
    } cases[] = {
        {vbmi, nullptr, ConvertPath::avx512vbmi, ""},
        {vbmi, "", ConvertPath::avx512vbmi, ""},
        {"sse2 avx2 avx512f avx512bw", nullptr, ConvertPath::sse2, ""},
        {"sse2 avx2 avx512f avx512vbmi", nullptr, ConvertPath::sse2, ""},
        {"sse2 avx2", nullptr, ConvertPath::sse2, ""},
        {"sse2", nullptr, ConvertPath::sse2, ""},
        {"", nullptr, ConvertPath::reference, ""},
        {vbmi, "sse2", ConvertPath::sse2, ""},
        {vbmi, "avx2", ConvertPath::avx512vbmi,
         "TESSIVAL_CONVERT: \"avx2\" is not one of reference, sse2, avx512vbmi; using avx512vbmi"},
        {vbmi, "reference", ConvertPath::reference, ""},
        {"sse2 avx2", "avx512vbmi", ConvertPath::sse2,
         "TESSIVAL_CONVERT: this processor has no avx512vbmi; using sse2"},
        {"sse2", "avx512vbmi", ConvertPath::sse2, "TESSIVAL_CONVERT: this processor has no avx512vbmi; using sse2"},
        {vbmi, "AVX512VBMI", ConvertPath::avx512vbmi,
         "TESSIVAL_CONVERT: \"AVX512VBMI\" is not one of reference, sse2, avx512vbmi; using avx512vbmi"},
        {"sse2", "fast", ConvertPath::sse2,
         "TESSIVAL_CONVERT: \"fast\" is not one of reference, sse2, avx512vbmi; using sse2"},
    };
    for (const auto& c : cases) {
        const std::string what = "features \"" + c.features + "\", TESSIVAL_CONVERT " +
                                 (c.forced ? "\"" + std::string(c.forced) + "\"" : "unset");
        const ConvertChoice choice = chooseConvertPath(features(c.features), c.forced);
        EXPECT_STREQ(convertPathName(choice.path), convertPathName(c.path)) << what;
        EXPECT_EQ(choice.warning, c.warning) << what;
        EXPECT_EQ(&rowConverter(c.path), &rowConverter(choice.path)) << what;
        EXPECT_EQ(rowConverter(choice.path).path, choice.path) << what;
    }
}

#if defined(__linux__)
// The flags the kernel lists for the first processor, which also only lists AVX-512 where it
// saves the registers.
std::string cpuinfoFlags()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.compare(0, 5, "flags") == 0)
            return " " + line.substr(line.find(':') + 1) + " ";
    return "";
}

TEST(ConvertPathChoice, ProcessorFeaturesAgreeWithWhatTheKernelLists)
{
    const std::string flags = cpuinfoFlags();
    ASSERT_FALSE(flags.empty()) << "no flags line in /proc/cpuinfo";
    auto listed = [&](const char* name) { return flags.find(std::string(" ") + name + " ") != std::string::npos; };
    const CpuFeatures found = processorFeatures();
    EXPECT_EQ(found.sse2, listed("sse2"));
    EXPECT_EQ(found.avx512f, listed("avx512f"));
    EXPECT_EQ(found.avx512bw, listed("avx512bw"));
    EXPECT_EQ(found.avx512vbmi, listed("avx512vbmi"));
}
#endif

// In a child process, so that the process's choice is made afresh there: exits with the
// chosen path's number.
void chooseWith(const char* value)
{
    if (value)
        setenv("TESSIVAL_CONVERT", value, 1);
    else
        unsetenv("TESSIVAL_CONVERT");
    const RowConverter& first = chosenRowConverter();
    // The choice is made once: a later change of the variable changes nothing.
    setenv("TESSIVAL_CONVERT", "reference", 1);
    exit(&chosenRowConverter() == &first ? int(first.path) : 99);
}

TEST(ConvertPathChoiceDeathTest, TheVariableForcesAPathOnceAndWarnsOfOneItCannotTake)
{
    const CpuFeatures here = processorFeatures();
    const std::string best = convertPathName(bestConvertPath(here));
    EXPECT_EXIT(chooseWith(nullptr), testing::ExitedWithCode(int(bestConvertPath(here))), "^$");
    EXPECT_EXIT(chooseWith("reference"), testing::ExitedWithCode(int(ConvertPath::reference)), "^$");
    EXPECT_EXIT(chooseWith("sse2"), testing::ExitedWithCode(int(ConvertPath::sse2)), "^$");
    EXPECT_EXIT(chooseWith("bogus"), testing::ExitedWithCode(int(bestConvertPath(here))),
                "^tessival: TESSIVAL_CONVERT: \"bogus\" is not one of reference, sse2, avx512vbmi; using " + best +
                    "\n$");
    if (processorRuns(ConvertPath::avx512vbmi, here))
        EXPECT_EXIT(chooseWith("avx512vbmi"), testing::ExitedWithCode(int(ConvertPath::avx512vbmi)), "^$");
    else
        EXPECT_EXIT(chooseWith("avx512vbmi"), testing::ExitedWithCode(int(bestConvertPath(here))),
                    "^tessival: TESSIVAL_CONVERT: this processor has no avx512vbmi; using " + best + "\n$");
}

}  // namespace
