// gl_texture_test.cpp: ScreenTexture and its helpers against the recording GL stand-in.
//
// Checks the GL calls each upload makes (sizes, rectangles, order), the bytes they carry, the
// palette and frame conversions (the fast one against the reference loop), the extension probe,
// frame sizes no texture can hold, both allocation failures (through a replacement
// allocateTexels) and the always-on preconditions. No real GL is involved.
#include "render/gl_texture.h"

#include "call_log.h"
#include "fake_gl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives ScreenTexture through its public calls and checks two records: the text log of GL calls
// and the fake GL's list of uploads with their bytes. The log, the fake GL and the allocation
// counters are global, so resetFakes must run before a scenario whose expectations name texture 1
// or allocation 1. Expected contents are rebuilt from the frame and palette565 by a plain loop and
// compared byte for byte. The conversion and helper functions are tested directly, without the
// fixture, and the preconditions through death tests that match the text of the failed condition.
int allocationCount = 0;
// Within one upload that creates a texture, the texels are requested first and the shadow second.
// After a reset, {1} therefore fails the texels and {2} fails the shadow alone.
std::set<int> failingAllocations;  // 1-based numbers of the allocateTexels calls that fail

}  // namespace

// Replaces the library's weak definition for this test program.
uint16_t* allocateTexels(size_t count)
{
    // Counting comes before the check, so the first call after a reset is number 1 and failed
    // calls use up a number too.
    ++allocationCount;
    if (failingAllocations.count(allocationCount))
        return nullptr;
    // Zeroed memory, not merely allocated: texels outside the frame are expected to read 0, and a
    // new shadow to start at 0.
    return static_cast<uint16_t*>(calloc(count, sizeof(uint16_t)));
}

namespace {

constexpr char npotName[] = "GL_ARB_texture_non_power_of_two";

// A palette-index image stored row after row with no padding, so its pitch equals w. at() checks
// no bounds; the caller keeps x below w and y below h.
struct Frame {
    int w, h;
    std::vector<uint8_t> pixels;
    Frame(int width, int height, uint8_t fill = 0) : w(width), h(height), pixels(size_t(width) * height, fill) {}
    uint8_t& at(int x, int y) { return pixels[size_t(y) * w + x]; }
    const uint8_t* data() const { return pixels.data(); }
};

// 256 different RGB565 colours except that index 0 is black: green carries the low six bits
// of the index, red its top two.
std::vector<uint8_t> distinctPalette()
{
    // Index 200 gives red 200 / 64 * 20 = 60 and green 200 % 64 = 8, which setPalette turns into
    // 0xF100. Red steps by 20 because its lowest bit is dropped in conversion; steps of 1 would
    // make neighbouring groups of 64 equal.
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = uint8_t((i / 64) * 20);
        palette[3 * i + 1] = uint8_t(i % 64);
        palette[3 * i + 2] = 0;
    }
    return palette;
}

// A frame in which every 8-row band has its own index: band b uses index b + 1.
Frame bandedFrame(int w, int h)
{
    // At height 200 this makes 25 bands with indices 1 to 25. Index 0 stays out, so with
    // distinctPalette no band is black and none can be mistaken for the margin. At height 100 the
    // last band, index 13, has only 4 rows.
    Frame frame(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame.at(x, y) = uint8_t(y / 8 + 1);
    return frame;
}

// The bytes the whole texture should hold: the frame through the table, the margin zero.
std::vector<uint8_t> expectedTexture(const Frame& frame, const uint16_t* table, int texWidth, int texHeight)
{
    // Starting from zero gives the margin its expected value, since the loop below writes just the
    // frame's rectangle.
    std::vector<uint16_t> texels(size_t(texWidth) * texHeight, 0);
    for (int y = 0; y < frame.h; ++y)
        for (int x = 0; x < frame.w; ++x)
            texels[size_t(y) * texWidth + x] = table[frame.pixels[size_t(y) * frame.w + x]];
    // The fake GL keeps uploads as bytes, so the texels are copied in the machine's own byte order
    // instead of being split by hand.
    std::vector<uint8_t> bytes(texels.size() * 2);
    memcpy(bytes.data(), texels.data(), bytes.size());
    return bytes;
}

// The x offset is fixed at 0 and width is the texture's, not the frame's: a 320-wide frame in a
// 512-wide texture sends rows of 512 texels.
std::string subImage(int y, int width, int height)
{
    return "glTexSubImage2D(GL_TEXTURE_2D,0,0," + std::to_string(y) + "," + std::to_string(width) + "," +
           std::to_string(height) + ",GL_RGB,GL_UNSIGNED_SHORT_5_6_5,pixels)";
}

// Holds one texture with distinctPalette already set. Tests that need another start, or several
// starts in a loop, build their own ScreenTexture and set its palette themselves if they need
// colours.
class ScreenTextureTest : public ::testing::Test {
protected:
    void SetUp() override { resetFakes(); }

    // Clears the global records and sets the palette again, but does not release screen. A loop
    // that calls this must let its own textures be destroyed before the next round, as their
    // deletion is logged as well.
    void resetFakes()
    {
        callLog().clear();
        fakeGlReset();
        allocationCount = 0;
        failingAllocations.clear();
        const std::vector<uint8_t> palette = distinctPalette();
        screen.setPalette(palette.data());
    }

    // The first upload of frame, then a clean log for what follows.
    void uploadFirst(const Frame& frame)
    {
        // The ASSERT below returns from this helper alone. If it fails, the log is not cleared and
        // the calling test still goes on.
        screen.upload(frame.data(), frame.w, frame.h);
        ASSERT_NE(screen.texture, noTexture);
        callLog().clear();
    }

    std::vector<std::string> subImages() { return callsStartingWith("glTexSubImage2D"); }

    ScreenTexture screen;
};

// The packing is (red >> 1) << 11 | green << 5 | blue >> 1, cut to 16 bits. Green 64 gives 64 << 5
// = 0x0800, the lowest red bit; red 128 gives 64 << 11 = 0x20000, which lies wholly above the 16
// bits kept.
TEST(PaletteConversion, SixBitComponentsBecomeRgb565WithoutClamping)
{
    struct Case {
        uint8_t red, green, blue;
        uint16_t expected;
    };
    constexpr Case cases[] = {
        {63, 63, 63, 0xFFFF}, {63, 0, 0, 0xF800}, {0, 63, 0, 0x07E0},
        {0, 0, 63, 0x001F},   {1, 1, 1, 0x0020},   // red and blue drop their lowest bit, green keeps it
        {0, 0, 0, 0x0000},    {0, 64, 0, 0x0800},  // green above 63 spills into red
        {0, 0, 64, 0x0020},                        // blue above 63 spills into green
        {128, 0, 0, 0x0000},                       // red bits above the sixth are lost
        {127, 0, 0, 0xF800},
    };
    std::vector<uint8_t> palette(768, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        palette[3 * i] = cases[i].red;
        palette[3 * i + 1] = cases[i].green;
        palette[3 * i + 2] = cases[i].blue;
    }
    ScreenTexture screen;
    screen.setPalette(palette.data());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(screen.palette565[i], cases[i].expected)
            << "(" << int(cases[i].red) << ", " << int(cases[i].green) << ", " << int(cases[i].blue) << ")";
}

// Values of 1 or less, negatives included, give 1. Above 1 << 30 the answer is 0, which a caller
// must not take for a usable texture side.
TEST(NextPowerOfTwo, RoundsUpToAPowerOfTwo)
{
    constexpr int cases[][2] = {{0, 1},
                                {1, 1},
                                {2, 2},
                                {3, 4},
                                {200, 256},
                                {256, 256},
                                {257, 512},
                                {320, 512},
                                {1024, 1024},
                                {-5, 1},
                                {1 << 30, 1 << 30},
                                // No int power of two is as large: no overflow, no endless loop.
                                {(1 << 30) + 1, 0},
                                {INT_MAX, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(nextPowerOfTwo(c[0]), c[1]) << "for " << c[0];
}

// The first place the name occurs decides the result, and it must be followed by a space or the
// end of the string. What stands before it is not examined, hence true for the "XX" case. With
// longerFirst the first match runs on into "_more", so the complete name later in the string does
// not count.
TEST(ListsNpotExtension, AcceptsTheExactNameOnlyAtItsFirstOccurrence)
{
    struct Case {
        const char* extensions;
        bool expected;
    };
    // These strings must outlive cases, which keeps just their c_str() pointers.
    const std::string name = npotName;
    const std::string followedBySpace = "GL_A " + name + " GL_B";
    const std::string atTheEnd = "GL_A " + name;
    const std::string alone = name;
    const std::string longerFirst = name + "_more " + name + " GL_B";
    const std::string followedByTab = name + "\tGL_B";
    const std::string followedByNewline = name + "\n";
    const std::string precededByLetters = "XX" + name;
    const Case cases[] = {
        {followedBySpace.c_str(), true},
        {atTheEnd.c_str(), true},
        {alone.c_str(), true},
        {precededByLetters.c_str(), true},
        {longerFirst.c_str(), false},
        {followedByTab.c_str(), false},
        {followedByNewline.c_str(), false},
        {"GL_ARB_multitexture GL_EXT_bgra", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listsNpotExtension(c.extensions), c.expected)
            << "extensions: " << (c.extensions ? c.extensions : "(null)");
}

TEST(ConvertFrame, StoresTexelPairsInOrderAndLeavesTheRestOfEachRowAlone)
{
    // The table yields 0x1000 to 0x10FF, so the sentinel can't be a converted colour and any
    // overwritten texel shows.
    constexpr uint16_t sentinel = 0xAAAA;
    uint16_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint16_t(0x1000 + i);
    const uint8_t frame[] = {1, 2, 3, 4,   //
                             5, 6, 7, 8};  // 4 x 2
    // Three rows of pitch 6 for a frame of 4 x 2: two spare texels at the end of each converted
    // row, and a whole row below that must stay as it was.
    uint16_t dest[3 * 6];
    std::fill(std::begin(dest), std::end(dest), sentinel);

    convertFrame(frame, 4, 2, table, dest, 6);

    const uint16_t s = sentinel;
    EXPECT_THAT(dest, ElementsAre(0x1001, 0x1002, 0x1003, 0x1004, s, s,  //
                                  0x1005, 0x1006, 0x1007, 0x1008, s, s,  //
                                  s, s, s, s, s, s));
}

// The fast conversion against the plain reference loop: random indices through a random table,
// into a destination whose pitch leaves a margin that must stay untouched.
void expectConversionMatchesReference(int w, int h, std::mt19937& random)
{
    // Table, indices and pitch all come from the caller's generator, so a failure repeats only if
    // the earlier sizes are run in the same order from the same seed.
    uint16_t table[256];
    for (uint16_t& colour : table)
        colour = uint16_t(random());
    std::vector<uint8_t> frame(size_t(w) * size_t(h));
    for (uint8_t& index : frame)
        index = uint8_t(random());
    // The margin is 0, 2, 4, 6 or 8 texels, so the pitch stays even and sometimes equals the
    // width, where rows touch and a write past one row's end would land in the next.
    const int pitch = w + 2 * int(random() % 5);
    // A row more than the frame: nothing below it may be written either.
    std::vector<uint16_t> fast(size_t(pitch) * size_t(h + 1), 0xA5A5), reference = fast;
    // Both buffers start with the same filler, so comparing them whole also catches a write into
    // the margin or the extra row, which comparing the frame's texels would miss.
    convertFrame(frame.data(), w, h, table, fast.data(), pitch);
    convertFrameReference(frame.data(), w, h, table, reference.data(), pitch);
    ASSERT_EQ(fast, reference) << w << " x " << h << ", pitch " << pitch;
}

TEST(ConvertFrame, EqualsTheReferenceLoopAtEveryEvenWidth)
{
    // A fixed seed keeps the runs repeatable.
    std::mt19937 random(17);
    constexpr int widestFrame = 8192;  // the widest the host accepts
    for (int w = 2; w <= widestFrame; w += 2) {
        expectConversionMatchesReference(w, 2, random);
        // A fatal failure in the helper ends the helper only. Without this check the loop would go
        // on through thousands of widths.
        if (HasFatalFailure())
            return;
    }
}

// The sweep over widths uses two rows; here the row count varies as well, from 1 to 1080, with
// three random tables, frames and pitches for each size.
TEST(ConvertFrame, EqualsTheReferenceLoopOnFramesOfManySizes)
{
    constexpr int sizes[][2] = {{2, 1},   {4, 3},   {6, 8},     {8, 1},     {10, 7},   {14, 16},     {16, 2},  {18, 5},
                                {24, 24}, {38, 24}, {320, 200}, {640, 480}, {1918, 8}, {1920, 1080}, {8192, 8}};
    std::mt19937 random(1717);
    for (const auto& size : sizes)
        for (int repeat = 0; repeat < 3; ++repeat)
            expectConversionMatchesReference(size[0], size[1], random);
}

// A zero or negative width or height must end the conversion before any write. The negative pair
// matters because -2 * -1 is positive, so a test of the product alone would let it through.
TEST(ConvertFrame, WritesNothingForEmptySizes)
{
    uint16_t table[256] = {};
    const uint8_t frame[4] = {};
    uint16_t dest[4] = {7, 7, 7, 7};
    convertFrame(frame, 0, 2, table, dest, 2);
    convertFrame(frame, 2, 0, table, dest, 2);
    convertFrame(frame, -2, -1, table, dest, 2);
    EXPECT_THAT(dest, ElementsAre(7, 7, 7, 7));
}

// The pattern is a regular expression, so the parentheses of the condition are escaped. Width 3
// has its lowest bit set; the conversion works on pairs of texels.
TEST(ConvertFrameDeathTest, OddWidthAbortsNamingTheCondition)
{
    uint16_t table[256] = {};
    const uint8_t frame[3] = {};
    uint16_t dest[4] = {};
    EXPECT_DEATH(convertFrame(frame, 3, 1, table, dest, 4), "\\(w & 1\\) == 0");
}

TEST_F(ScreenTextureTest, ConstructedEmptyWithoutTouchingGl)
{
    callLog().clear();
    ScreenTexture fresh;
    EXPECT_EQ(fresh.texture, noTexture);
    EXPECT_EQ(fresh.texels, nullptr);
    EXPECT_EQ(fresh.shadow, nullptr);
    for (uint16_t colour : fresh.palette565)
        ASSERT_EQ(colour, 0);
    EXPECT_THAT(callLog(), IsEmpty());
}

// Neither side of 320 x 200 is a power of two, so both are rounded up, to 512 and 256. The list is
// exact: an extra GL call or another order fails.
TEST_F(ScreenTextureTest, FirstUploadWithoutExtensionMakesAPowerOfTwoTexture)
{
    const Frame frame = bandedFrame(320, 200);
    screen.upload(frame.data(), 320, 200);

    EXPECT_THAT(callLog(), ElementsAre("glGenTextures(1)", "glBindTexture(GL_TEXTURE_2D,1)",
                                       "glTexParameteri(GL_TEXTURE_2D,GL_TEXTURE_MAG_FILTER,GL_LINEAR)",
                                       "glTexParameteri(GL_TEXTURE_2D,GL_TEXTURE_MIN_FILTER,GL_LINEAR)",
                                       "glTexImage2D(GL_TEXTURE_2D,0,GL_RGB,512,256,0,GL_RGB,"
                                       "GL_UNSIGNED_SHORT_5_6_5,pixels)"));
    EXPECT_EQ(screen.texture, 1u);
    EXPECT_EQ(screen.texWidth, 512);
    EXPECT_EQ(screen.texHeight, 256);
    // 320 / 512 and 200 / 256 have exact float values, so plain equality holds without a
    // tolerance.
    EXPECT_EQ(screen.uMax, 0.625f);
    EXPECT_EQ(screen.vMax, 0.78125f);
    ASSERT_EQ(fakeGlUploads().size(), 1u);
    EXPECT_EQ(fakeGlUploads()[0].bytes, expectedTexture(frame, screen.palette565, 512, 256));
    ASSERT_NE(screen.shadow, nullptr);
    EXPECT_TRUE(std::all_of(screen.shadow, screen.shadow + 512 * 256, [](uint16_t t) { return t == 0; }))
        << "the shadow starts zero, margin included";
    // The texture is left bound after the upload.
    EXPECT_EQ(fakeGlBoundTexture(), 1u);
}

// npot is set before the first upload because that upload fixes the texture's size. With the
// frame's own size there is no margin, so both texture coordinates reach 1.
TEST_F(ScreenTextureTest, FirstUploadWithExtensionUsesTheFrameSize)
{
    screen.npot = true;
    const Frame frame = bandedFrame(320, 200);
    screen.upload(frame.data(), 320, 200);

    EXPECT_THAT(callsStartingWith("glTexImage2D"),
                ElementsAre("glTexImage2D(GL_TEXTURE_2D,0,GL_RGB,320,200,0,GL_RGB,GL_UNSIGNED_SHORT_5_6_5,pixels)"));
    EXPECT_EQ(screen.uMax, 1.0f);
    EXPECT_EQ(screen.vMax, 1.0f);
    EXPECT_EQ(fakeGlUploads()[0].bytes, expectedTexture(frame, screen.palette565, 320, 200));
}

// The bind is expected even when nothing is sent.
TEST_F(ScreenTextureTest, FrameIdenticalToThePreviousOneOnlyBindsTheTexture)
{
    Frame frame = bandedFrame(320, 200);
    uploadFirst(frame);
    screen.upload(frame.data(), 320, 200);
    EXPECT_THAT(callLog(), ElementsAre("glBindTexture(GL_TEXTURE_2D,1)")) << "same as the first upload";

    // Row 50 lies in the band of rows 48 to 55, which held index 7. The upload after this sends
    // that band, and the one after that must find no difference, so sending a band has to bring
    // the shadow up to date.
    frame.at(5, 50) = 99;
    screen.upload(frame.data(), 320, 200);
    callLog().clear();
    screen.upload(frame.data(), 320, 200);
    EXPECT_THAT(callLog(), ElementsAre("glBindTexture(GL_TEXTURE_2D,1)")) << "same as a banded upload";
}

// A band is sent whole even for one pixel: row 13 belongs to rows 8 to 15, so the sub-image starts
// at y 8. The pixels of rows 8 and 7 are listed in that order, yet their bands are expected as 0,
// then 8.
TEST_F(ScreenTextureTest, ChangedPixelsSendTheirWholeWidthBandsTopToBottom)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // (x, y)
        std::vector<int> bandsSent;                // y of each sub-image, in call order
    };
    const Case cases[] = {
        {"one pixel in row 13", {{100, 13}}, {8}},
        {"first and last row", {{0, 0}, {319, 199}}, {0, 192}},
        {"last column of rows 7 and 8", {{319, 8}, {319, 7}}, {0, 8}},
        {"two pixels in one band", {{1, 17}, {300, 22}}, {16}},
    };
    for (const Case& c : cases) {
        // Restarts the fake GL's texture names, so the texture is number 1 in each case. The
        // previous case's fresh has been destroyed by now.
        resetFakes();
        ScreenTexture fresh;
        fresh.setPalette(distinctPalette().data());
        Frame frame = bandedFrame(320, 200);
        fresh.upload(frame.data(), 320, 200);
        // Index 200 occurs nowhere in a banded frame and has a colour of its own, so each pixel
        // set here really changes a texel.
        for (auto [x, y] : c.changed)
            frame.at(x, y) = 200;
        callLog().clear();

        fresh.upload(frame.data(), 320, 200);

        std::vector<std::string> expected;
        for (int y : c.bandsSent)
            expected.push_back(subImage(y, 512, 8));
        EXPECT_EQ(subImages(), expected) << c.what;
        EXPECT_EQ(callLog().front(), "glBindTexture(GL_TEXTURE_2D,1)") << c.what;
        const std::vector<uint8_t> whole = expectedTexture(frame, fresh.palette565, 512, 256);
        EXPECT_EQ(fakeGlImage(1)->bytes, whole) << c.what;
        // The upload list still holds the first, whole-texture upload, which is skipped. A row is
        // 512 texels of 2 bytes, 1024 bytes, so the band at y starts at byte y * 1024.
        for (const FakeGlUpload& upload : fakeGlUploads()) {
            if (!upload.sub)
                continue;
            EXPECT_EQ(upload.bytes,
                      std::vector<uint8_t>(whole.begin() + upload.y * 1024, whole.begin() + (upload.y + 8) * 1024))
                << c.what << ", band at y " << upload.y;
        }
    }
}

// Changing all pixels sends 200 / 8 = 25 bands, though the texture is 256 rows high: the rows
// below the frame are not sent again. Eight rows of 512 two-byte texels make 16 * 512 = 8192
// bytes.
TEST_F(ScreenTextureTest, EveryBandIsSixteenTexelRowsOfBytesAtTextureWidth)
{
    uploadFirst(Frame(320, 200, 1));
    const Frame changed(320, 200, 2);
    screen.upload(changed.data(), 320, 200);
    ASSERT_EQ(subImages().size(), 25u);
    for (const FakeGlUpload& upload : fakeGlUploads()) {
        if (!upload.sub)
            continue;
        EXPECT_EQ(upload.bytes.size(), 16u * 512);
    }
}

// Differences are judged by colour, not by index. Band b holds index b + 1, so recolouring index 4
// sends y = 3 * 8 = 24, index 18 sends y = 17 * 8 = 136, and index 250 sends nothing.
TEST_F(ScreenTextureTest, PaletteChangeUnderAnUnchangedFrameSendsTheBandsItRecolours)
{
    const Frame frame = bandedFrame(320, 200);
    uploadFirst(frame);

    std::vector<uint8_t> palette = distinctPalette();
    palette[3 * 4 + 2] = 40;    // index 4: band 3
    palette[3 * 18 + 2] = 40;   // index 18: band 17
    palette[3 * 250 + 2] = 40;  // not in the frame
    screen.setPalette(palette.data());
    EXPECT_THAT(callLog(), IsEmpty()) << "setPalette touches no GL";
    screen.upload(frame.data(), 320, 200);
    EXPECT_THAT(subImages(), ElementsAre(subImage(24, 512, 8), subImage(136, 512, 8)));

    // Blue 63 differs from both the 0 and the 40 set earlier, so all 25 bands change colour, the
    // two already recoloured among them.
    for (int i = 0; i < 256; ++i)
        palette[3 * i + 2] = 63;
    screen.setPalette(palette.data());
    callLog().clear();
    screen.upload(frame.data(), 320, 200);
    EXPECT_EQ(subImages().size(), 25u);
    EXPECT_EQ(fakeGlImage(1)->bytes, expectedTexture(frame, screen.palette565, 512, 256));
}

// A new ScreenTexture has an all-zero palette565, so indices 1 to 25 all convert to 0. The size is
// asserted first, since the count would also match for an empty upload.
TEST_F(ScreenTextureTest, FrameBeforeAnyPaletteIsBlack)
{
    ScreenTexture fresh;
    const Frame frame = bandedFrame(320, 200);
    fresh.upload(frame.data(), 320, 200);
    const std::vector<uint8_t>& bytes = fakeGlUploads().at(0).bytes;
    ASSERT_EQ(bytes.size(), 512u * 256 * 2);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), long(bytes.size()));
}

// Both palettes give all 256 indices the same non-black colour, index 0 included, so a margin
// passed through the palette would show. Grey 32 packs to 16 << 11 | 32 << 5 | 16 = 0x8410.
TEST_F(ScreenTextureTest, MarginStaysBlackThroughUploadsAndPaletteChanges)
{
    const std::vector<uint8_t> white(768, 63), grey(768, 32);
    screen.setPalette(white.data());
    Frame frame = bandedFrame(320, 200);
    screen.upload(frame.data(), 320, 200);
    const struct {
        const char* what;
        const std::vector<uint8_t>* palette;  // set before the upload, or none
        uint16_t inside;                      // every texel of the frame afterwards
    } steps[] = {
        {"a changed pixel", nullptr, 0xFFFF},
        {"a palette change", &grey, 0x8410},
        {"a changed pixel after it", nullptr, 0x8410},
        {"the palette back", &white, 0xFFFF},
    };
    for (const auto& step : steps) {
        // The index changes at each step, but within one palette the colour does not. The corner
        // pixel is used because the margin begins right beside and below it.
        frame.at(319, 199) = uint8_t(frame.at(319, 199) + 1);
        if (step.palette)
            screen.setPalette(step.palette->data());
        screen.upload(frame.data(), 320, 200);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 512; ++x) {
                const bool inside = x < 320 && y < 200;
                ASSERT_EQ(screen.texels[y * 512 + x], inside ? step.inside : 0)
                    << step.what << ", texel (" << x << ", " << y << ")";
                // The shadow is checked in the margin alone; a stray value there would make later
                // comparisons of whole texture-width bands differ.
                if (!inside) {
                    ASSERT_EQ(screen.shadow[y * 512 + x], 0) << step.what << ", shadow (" << x << ", " << y << ")";
                }
            }
        EXPECT_EQ(fakeGlImage(1)->bytes, expectedTexture(frame, screen.palette565, 512, 256)) << step.what;
    }
}

// Release is what permits another frame size or npot value; without it, an upload of another size
// aborts. The new texture is number 2 because the fake GL does not hand out a deleted name again.
TEST_F(ScreenTextureTest, ReleaseDeletesAndTheNextUploadStartsOverKeepingThePalette)
{
    uploadFirst(bandedFrame(320, 200));
    screen.release();
    EXPECT_THAT(callLog(), ElementsAre("glDeleteTextures(1,1)"));
    EXPECT_EQ(screen.texture, noTexture);
    EXPECT_EQ(screen.texels, nullptr);
    EXPECT_EQ(screen.shadow, nullptr);

    screen.npot = true;
    const Frame smaller = bandedFrame(64, 40);
    screen.upload(smaller.data(), 64, 40);
    EXPECT_EQ(screen.texture, 2u);
    EXPECT_THAT(callsStartingWith("glTexImage2D"),
                ElementsAre("glTexImage2D(GL_TEXTURE_2D,0,GL_RGB,64,40,0,GL_RGB,GL_UNSIGNED_SHORT_5_6_5,pixels)"));
    EXPECT_EQ(fakeGlUploads().back().bytes, expectedTexture(smaller, screen.palette565, 64, 40));
    EXPECT_NE(screen.palette565[1], 0) << "palette565 survives release";
}

TEST_F(ScreenTextureTest, DestructionDeletesTheTextureOnlyIfThereIsOne)
{
    {
        ScreenTexture unused;
    }
    EXPECT_THAT(callLog(), IsEmpty());
    {
        ScreenTexture used;
        const Frame frame(8, 8);
        used.upload(frame.data(), 8, 8);
        callLog().clear();
    }
    EXPECT_THAT(callLog(), ElementsAre("glDeleteTextures(1,1)"));
    EXPECT_THAT(fakeGlLiveTextures(), IsEmpty());
}

// The sizes are rejected before anything is allocated or any GL call is made. Widths here are even
// and positive heights are multiples of 8, so it is the range that rejects them and not another
// precondition. The last pair's product doesn't fit an int.
TEST_F(ScreenTextureTest, FrameSizesNoTextureCanHoldMakeNoTextureAndAllocateNothing)
{
    constexpr int side = ScreenTexture::maxTextureSide;
    constexpr int sizes[][2] = {{0, 8},
                                {320, 0},
                                {-2, 8},
                                {320, -8},
                                {INT_MIN, 8},
                                {320, INT_MIN},
                                {side + 2, 8},
                                {320, side + 8},
                                {INT_MAX - 1, 8},
                                {320, INT_MAX & ~7},
                                {(1 << 30) + 2, (1 << 30) + 8}};
    const Frame frame(320, 8);  // never read
    for (const auto& size : sizes) {
        for (bool npot : {false, true}) {
            resetFakes();
            ScreenTexture fresh;
            fresh.npot = npot;
            fresh.upload(frame.data(), size[0], size[1]);
            EXPECT_EQ(fresh.texture, noTexture) << size[0] << " x " << size[1];
            EXPECT_EQ(fresh.texels, nullptr) << size[0] << " x " << size[1];
            EXPECT_EQ(allocationCount, 0) << size[0] << " x " << size[1];
            EXPECT_THAT(callLog(), IsEmpty()) << size[0] << " x " << size[1];
        }
    }
    // Without npot the width is rounded up to a power of two, so getting side back also means that
    // the limit is itself one.
    const Frame largest(side, 8);
    screen.upload(largest.data(), side, 8);
    EXPECT_EQ(screen.texWidth, side) << "the largest side is taken";
}

// Both buffers are obtained before GL is touched, so a failure leaves no texture to clean up. The
// next upload makes allocations 2 and 3, which are not in the failing set.
TEST_F(ScreenTextureTest, FailedTexelsAllocationLeavesItEmptyAndTheNextUploadTriesAgain)
{
    failingAllocations = {1};
    const Frame frame = bandedFrame(320, 200);
    screen.upload(frame.data(), 320, 200);
    EXPECT_EQ(screen.texture, noTexture);
    EXPECT_EQ(screen.texels, nullptr);
    EXPECT_EQ(screen.shadow, nullptr);
    EXPECT_EQ(allocationCount, 1) << "no shadow is tried without texels";
    EXPECT_THAT(callLog(), IsEmpty());

    screen.upload(frame.data(), 320, 200);
    EXPECT_EQ(screen.texture, 1u);
    EXPECT_NE(screen.shadow, nullptr);
    EXPECT_THAT(callsStartingWith("glTexImage2D"), ElementsAre(::testing::HasSubstr(",512,256,")));
    EXPECT_EQ(fakeGlUploads().back().bytes, expectedTexture(frame, screen.palette565, 512, 256));
}

// Without a copy to compare with, an unchanged frame is sent again in full. It goes as one
// sub-image of 512 x 256, margin included, into the existing texture.
TEST_F(ScreenTextureTest, WithoutShadowEveryUploadSendsTheWholeTexture)
{
    failingAllocations = {2};
    const Frame frame = bandedFrame(320, 200);
    screen.upload(frame.data(), 320, 200);
    ASSERT_NE(screen.texture, noTexture);
    EXPECT_EQ(screen.shadow, nullptr);
    EXPECT_THAT(callsStartingWith("glTexImage2D"), ElementsAre(::testing::HasSubstr(",512,256,")));
    callLog().clear();

    screen.upload(frame.data(), 320, 200);
    screen.upload(frame.data(), 320, 200);
    EXPECT_THAT(callLog(), ElementsAre("glBindTexture(GL_TEXTURE_2D,1)", subImage(0, 512, 256),
                                       "glBindTexture(GL_TEXTURE_2D,1)", subImage(0, 512, 256)));
    EXPECT_EQ(fakeGlUploads().back().bytes, expectedTexture(frame, screen.palette565, 512, 256));
    EXPECT_EQ(allocationCount, 2) << "the shadow is not tried again";
}

// The band height matters only when bands are compared. Here the whole texture of 128 rows is
// sent, so the 4 rows beyond the twelfth band do no harm.
TEST_F(ScreenTextureTest, WithoutShadowAHeightOffTheBandGridIsAccepted)
{
    failingAllocations = {2};
    const Frame frame = bandedFrame(320, 100);
    screen.upload(frame.data(), 320, 100);
    screen.upload(frame.data(), 320, 100);
    EXPECT_THAT(subImages(), ElementsAre(subImage(0, 512, 128)));
}

using ScreenTextureDeathTest = ScreenTextureTest;

// 100 & 7 is 4, so the condition fails. The first upload sends the whole image and compares no
// bands, which is why the abort comes with the second.
TEST_F(ScreenTextureDeathTest, HeightOffTheBandGridAbortsOnTheSecondUpload)
{
    const Frame frame = bandedFrame(320, 100);
    screen.upload(frame.data(), 320, 100);
    EXPECT_EQ(screen.texHeight, 128) << "the first upload accepts it";
    EXPECT_DEATH(screen.upload(frame.data(), 320, 100), "\\(h & \\(H - 1\\)\\) == 0");
}

// Both new sizes still fit the 512 x 256 texture, have even widths and whole bands, so the
// comparison with the first frame's size is the one thing that can stop them.
TEST_F(ScreenTextureDeathTest, AnotherFrameSizeAbortsBeforeTouchingTheBuffers)
{
    const Frame frame = bandedFrame(320, 200);
    screen.upload(frame.data(), 320, 200);
    const Frame taller = bandedFrame(320, 208), wider = bandedFrame(336, 200);
    EXPECT_DEATH(screen.upload(taller.data(), 320, 208), "w == frameWidth && h == frameHeight");
    EXPECT_DEATH(screen.upload(wider.data(), 336, 200), "w == frameWidth && h == frameHeight");
    // Allocations 1 and 2 went to screen, so number 4 is the shadow of whole. The death tests
    // between don't shift the count, as they run in a child process. The size check must hold on
    // the path without a shadow too.
    failingAllocations = {allocationCount + 2};  // the shadow of the next texture
    ScreenTexture whole;
    whole.upload(frame.data(), 320, 200);
    ASSERT_EQ(whole.shadow, nullptr);
    EXPECT_DEATH(whole.upload(taller.data(), 320, 208), "w == frameWidth && h == frameHeight");
}

// Unlike the band height, the even width is needed from the first upload, because that one already
// converts the frame.
TEST_F(ScreenTextureDeathTest, OddWidthAbortsOnTheFirstUpload)
{
    const Frame frame(321, 8);
    EXPECT_DEATH(screen.upload(frame.data(), 321, 8), "\\(w & 1\\) == 0");
}

}  // namespace
