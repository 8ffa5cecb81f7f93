// The checks of the game's frame: sizes the host cannot show, null buffers, and a frame the GL
// implementation's textures cannot hold.
#include <gtest/gtest.h>

#include <limits.h>

#include "host/frame_check.h"

namespace {

// Four bytes stand behind every non-null pointer of the test frames, even the 8192x8192 one. The
// checks can therefore judge only the sizes and whether a pointer is null, and must not read
// pixels.
uint8_t buffer[4];

// With all four pointers set, the size alone decides the result, unless a test nulls a pointer
// afterwards.
VideoInfo frame(int32_t width, int32_t height)
{
    return VideoInfo{width, height, buffer, buffer, buffer, buffer};
}

TEST(FrameCheck, RefusesSizesOutsideOneTo8192EachWay)
{
    // Both limits are inclusive. 8194 is even and 8200 a multiple of 8, so the range alone refuses
    // them. 1 << 30 by 8 is 2^33 pixels, which would wrap to 0 in 32 bits, so each side has to be
    // tested by itself and not through their product.
    struct Case {
        int32_t width, height;
        const char* problem;  // empty: accepted
    } cases[] = {
        {320, 200, ""},
        {1, 1, ""},
        {8192, 8192, ""},
        {2, 8192, ""},
        {0, 200, "the game's frame is 0x200 pixels; it needs 1 to 8192 each way"},
        {320, 0, "the game's frame is 320x0 pixels; it needs 1 to 8192 each way"},
        {-2, 200, "the game's frame is -2x200 pixels; it needs 1 to 8192 each way"},
        {320, -8, "the game's frame is 320x-8 pixels; it needs 1 to 8192 each way"},
        {8194, 200, "the game's frame is 8194x200 pixels; it needs 1 to 8192 each way"},
        {320, 8200, "the game's frame is 320x8200 pixels; it needs 1 to 8192 each way"},
        {1 << 30, 8, "the game's frame is 1073741824x8 pixels; it needs 1 to 8192 each way"},
        {INT32_MIN, INT32_MAX, "the game's frame is -2147483648x2147483647 pixels; it needs 1 to 8192 each way"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameProblem(frame(c.width, c.height)), c.problem) << c.width << "x" << c.height;
}

TEST(FrameCheck, ShapeRuleAsksForAnEvenWidthAndWholeEightRowBands)
{
    // 320x4 lies within the size range but is no whole band of 8 rows. 8191x8191 breaks both rules
    // and expects one message naming both, not just the first.
    struct Case {
        int32_t width, height;
        const char* problem;  // empty: kept to
    } cases[] = {
        {320, 200, ""},
        {2, 8, ""},
        {8192, 8192, ""},
        {321, 200, "the game's frame is 321x200 pixels; its width must be even"},
        {1, 8, "the game's frame is 1x8 pixels; its width must be even"},
        {320, 201, "the game's frame is 320x201 pixels; its height must be a multiple of 8"},
        {320, 4, "the game's frame is 320x4 pixels; its height must be a multiple of 8"},
        {8191, 8191, "the game's frame is 8191x8191 pixels; its width must be even and its height a multiple of 8"},
    };
    for (const Case& c : cases) {
        // Odd shapes must still pass frameProblem: the shape rule is a separate answer and does
        // not make a frame one the host refuses.
        EXPECT_EQ(frameProblem(frame(c.width, c.height)), "") << c.width << "x" << c.height;
        EXPECT_EQ(frameShapeProblem(frame(c.width, c.height)), c.problem) << c.width << "x" << c.height;
    }
}

TEST(FrameCheck, RefusesEachNullBuffer)
{
    struct Case {
        // A pointer to member lets one loop null each of the four pointers in turn.
        uint8_t* VideoInfo::*field;
        const char* problem;
    } cases[] = {
        {&VideoInfo::pixels, "the game's frame has a null pixels pointer"},
        {&VideoInfo::palette, "the game's frame has a null palette pointer"},
        {&VideoInfo::paletteDirty, "the game's frame has a null paletteDirty pointer"},
        {&VideoInfo::cursorVisible, "the game's frame has a null cursorVisible pointer"},
    };
    for (const Case& c : cases) {
        // The frame is built anew for each case, so exactly one pointer is null and the message
        // must name that one.
        VideoInfo video = frame(320, 200);
        video.*c.field = nullptr;
        EXPECT_EQ(frameProblem(video), c.problem);
    }
}

TEST(FrameCheck, TextureMustFitTheGlLimitAfterAnyPowerOfTwoRounding)
{
    // Without npot each side is rounded up to a power of two before it meets the limit: 2050x200
    // becomes 4096x256, which fits 4096 but not 2048. With npot the size stays as it is, so 4098
    // fails by its own width. A side equal to the limit fits, and 8192, already a power of two, is
    // not doubled. In 640x4100 the height alone is too large, rounded to 8192.
    struct Case {
        int32_t width, height;
        bool npot;
        int32_t maxTexture;
        const char* problem;
    } cases[] = {
        {320, 200, false, 512, ""},
        {4096, 4096, true, 4096, ""},
        {4098, 200, true, 4096,
         "the game's frame is 4098x200 pixels and needs a texture of 4098x200; this OpenGL "
         "allows at most 4096 each way"},
        {2050, 200, false, 4096, ""},
        {2050, 200, false, 2048,
         "the game's frame is 2050x200 pixels and needs a texture of 4096x256; this OpenGL "
         "allows at most 2048 each way"},
        {640, 4100, false, 4096,
         "the game's frame is 640x4100 pixels and needs a texture of 1024x8192; this OpenGL "
         "allows at most 4096 each way"},
        {8192, 8192, false, 8192, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textureProblem(c.width, c.height, c.npot, c.maxTexture), c.problem)
            << c.width << "x" << c.height << " npot " << c.npot << " limit " << c.maxTexture;
}

}  // namespace
