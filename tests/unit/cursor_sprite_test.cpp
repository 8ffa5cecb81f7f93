// cursor_sprite_test.cpp: CursorSprite against the recording GL stand-in.
//
// The uploaded frame strip is compared with a hand-drawn picture of the four frames; the quad
// corners, the frame chosen by each draw and the calls made with and without a texture are
// read from the call log. No real GL is involved.
#include "render/cursor_sprite.h"

#include "call_log.h"
#include "fake_gl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The four frames side by side, X for a dot (alpha 255), row 0 at the top. Kept as a picture:
// the formatter would put each string on a line of its own.
// clang-format off
constexpr const char* stripPicture[16] = {
    // frame 0        frame 1           frame 2           frame 3
    "................" "................" "................" "................",
    "................" "................" "................" "................",
    "................" "................" "................" "................",
    "................" "................" "........X......." "................",
    "....X.......X..." "........X......." "........X......." "........X.......",
    ".....X..X..X...." ".....X..X..X...." "........X......." ".....X..X..X....",
    "......X...X....." "......X...X....." "......X...X....." "......X...X.....",
    "................" "................" "................" "................",
    ".....X.....X...." "....XX.....XX..." "...XXX.....XXX.." "....XX.....XX...",
    "................" "................" "................" "................",
    "......X...X....." "......X...X....." "......X...X....." "......X...X.....",
    ".....X..X..X...." ".....X..X..X...." "........X......." ".....X..X..X....",
    "....X.......X..." "........X......." "........X......." "........X.......",
    "................" "................" "........X......." "................",
    "................" "................" "................" "................",
    "................" "................" "................" "................",
};
// clang-format on

// Luminance and alpha pairs: white everywhere, opaque at the dots.
std::vector<uint8_t> pictureBytes()
{
    // Each row of the picture is four literals joined into 64 characters, so the bytes run across
    // all four frames before the next row begins, as in the uploaded texture: 64 x 16 pixels of 2
    // bytes, 2048 in all.
    std::vector<uint8_t> bytes;
    for (const char* row : stripPicture)
        for (const char* c = row; *c; ++c) {
            // Clear pixels are white too, so linear filtering at the edge of a dot fades its alpha
            // without darkening it.
            bytes.push_back(255);
            bytes.push_back(*c == 'X' ? 255 : 0);
        }
    return bytes;
}

// A frame stretched over a picture of the given size: the zoom is picture / frame, formed as
// the host forms it.
Geometry scaled(Size frame, Size picture)
{
    return makeGeometry(ScaleMode::stretch, picture, frame, picture);
}

// One game pixel per window pixel: zoom 1.
const Geometry unscaled = scaled({640, 480}, {640, 480});

// Must match the log's own form to the character, with no space after the comma, because calls are
// compared as strings.
std::string vertex(int x, int y)
{
    return "glVertex2i(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

class CursorSpriteTest : public ::testing::Test {
protected:
    // Clearing before a test, not after it, also removes the delete that the previous test's
    // sprite logs when it is destroyed. The fake's reset lets the tests count on 1 as the first
    // texture name.
    void SetUp() override
    {
        callLog().clear();
        fakeGlReset();
    }

    // The sprite with its texture built, and a clean log.
    void build()
    {
        sprite.buildTexture();
        callLog().clear();
    }

    // The first texture coordinate of the log: the top left of the quad drawn.
    std::string firstTexCoord() { return callsStartingWith("glTexCoord2f").at(0); }

    CursorSprite sprite;
};

TEST_F(CursorSpriteTest, StartsEmptyWithoutTouchingGl)
{
    EXPECT_EQ(sprite.texture, noTexture);
    EXPECT_EQ(sprite.x, 0);
    EXPECT_EQ(sprite.y, 0);
    EXPECT_EQ(sprite.animFrame, 0);
    EXPECT_EQ(sprite.animTick, 0);
    EXPECT_THAT(callLog(), IsEmpty());
}

// All four frames share one texture of 4 x 16 = 64 by 16 pixels, so draw can change frames by its
// texture coordinates alone.
TEST_F(CursorSpriteTest, BuildTextureUploadsTheFourFramesAsOneWhiteStripWithTheDotsInItsAlpha)
{
    sprite.buildTexture();
    EXPECT_THAT(callLog(), ElementsAre("glGenTextures(1)", "glBindTexture(GL_TEXTURE_2D,1)",
                                       "glTexParameteri(GL_TEXTURE_2D,GL_TEXTURE_MAG_FILTER,GL_LINEAR)",
                                       "glTexParameteri(GL_TEXTURE_2D,GL_TEXTURE_MIN_FILTER,GL_LINEAR)",
                                       "glTexImage2D(GL_TEXTURE_2D,0,GL_LUMINANCE_ALPHA,64,16,0,GL_LUMINANCE_ALPHA,"
                                       "GL_UNSIGNED_BYTE,pixels)"));
    EXPECT_EQ(sprite.texture, 1u);
    // An assertion that stops the test, because the next line reads the first upload. The size
    // check below guards the loop's indexing in the same way.
    ASSERT_EQ(fakeGlUploads().size(), 1u);
    const std::vector<uint8_t>& strip = fakeGlUploads()[0].bytes;
    const std::vector<uint8_t> expected = pictureBytes();
    ASSERT_EQ(strip.size(), expected.size());
    // The message turns a byte index back into a place in the picture. Byte 521 is odd, so alpha,
    // of pixel 260: 260 % 64 = 4 lies in frame 0, column 4, and 260 / 64 gives row 4, where the
    // picture has a dot.
    for (size_t i = 0; i < strip.size(); ++i)
        EXPECT_EQ(strip[i], expected[i]) << (i % 2 ? "alpha" : "luminance") << " of frame " << (i / 2 % 64) / 16
                                         << ", column " << i / 2 % 16 << ", row " << i / 2 / 64;
}

// The position is the middle of the quad, which reaches 8 pixels each way at zoom 1: from 92 to
// 108 across and 42 to 58 down. The corners run from the top left by way of the top right, and
// frame 0 covers the first quarter of the strip.
TEST_F(CursorSpriteTest, DrawEmitsOneWhiteQuadOverTheCurrentFrame)
{
    build();
    sprite.setPos(100, 50);
    sprite.draw(unscaled);
    EXPECT_THAT(callLog(),
                ElementsAre("glColor4f(1,1,1,1)", "glBindTexture(GL_TEXTURE_2D,1)", "glBegin(GL_QUADS)",
                            "glTexCoord2f(0,0)", vertex(92, 42), "glTexCoord2f(0.25,0)", vertex(108, 42),
                            "glTexCoord2f(0.25,1)", vertex(108, 58), "glTexCoord2f(0,1)", vertex(92, 58), "glEnd()"));
}

// A corner is the position plus or minus 8 x zoom, cut toward zero. With zoom 5/3 that is 13.33:
// at 5 the left edge is -8.33 and becomes -8, where rounding down would give -9, and at 100 it is
// 86.67 and becomes 86.
TEST_F(CursorSpriteTest, QuadCornersAreZoomedAndTruncatedTowardZero)
{
    struct Case {
        const char* what;
        Size frame, picture;
        int x, y;
        int left, top, right, bottom;
    };
    // In the last row the edges are -12.999999 and 16.999999, cut to -12 and 16; an exact 15 would
    // give -13 and 17.
    const Case cases[] = {
        {"zoom 1", {640, 480}, {640, 480}, 100, 50, 92, 42, 108, 58},
        {"zoom 2", {320, 240}, {640, 480}, 100, 50, 84, 34, 116, 66},
        {"zoom 1/0.6 near the left edge", {3, 3}, {5, 5}, 5, 5, -8, -8, 18, 18},
        {"zoom 1/0.6 elsewhere", {3, 3}, {5, 5}, 100, 100, 86, 86, 113, 113},
        {"zoom 1/0.6 symmetric about (0, 0)", {3, 3}, {5, 5}, 0, 0, -13, -13, 13, 13},
        {"zoom 1 beyond the window", {640, 480}, {640, 480}, -100, 70000, -108, 69992, -92, 70008},
        // 8 x zoom is 14.999999: summed in float, 2 + 14.999999 would round up to 17.
        {"zoom from 320/600 at (2, 2)", {320, 320}, {600, 600}, 2, 2, -12, -12, 16, 16},
    };
    for (const Case& c : cases) {
        CursorSprite fresh;
        fresh.buildTexture();
        fresh.setPos(c.x, c.y);
        // Drops the corners drawn for the row before, which would otherwise be matched along with
        // this row's.
        callLog().clear();
        fresh.draw(scaled(c.frame, c.picture));
        EXPECT_THAT(callsStartingWith("glVertex2i"), ElementsAre(vertex(c.left, c.top), vertex(c.right, c.top),
                                                                 vertex(c.right, c.bottom), vertex(c.left, c.bottom)))
            << c.what;
    }
}

TEST_F(CursorSpriteTest, ZoomFollowsEachAxisOnItsOwn)
{
    build();
    const Geometry resized = scaled({320, 200}, {800, 600});
    // The expected zoom is formed by way of the float scale, 320 / 800 = 0.4, inverted in double
    // and rounded to float again, because the comparison is exact. The corners then lie 8 x 2.5 =
    // 20 to each side and 8 x 3 = 24 up and down.
    EXPECT_EQ(resized.zoomX, float(1.0 / double(0.4f)));
    EXPECT_EQ(resized.zoomY, float(1.0 / double(1.0f / 3.0f)));
    sprite.setPos(400, 300);
    sprite.draw(resized);
    EXPECT_THAT(callsStartingWith("glVertex2i"),
                ElementsAre(vertex(380, 276), vertex(420, 276), vertex(420, 324), vertex(380, 324)));
}

TEST_F(CursorSpriteTest, EachFrameIsShownForEightDrawsInTurn)
{
    build();
    // Four frames of eight draws make 32, so draw 33 checks the return to frame 0. Draw 8 still
    // shows frame 0 and draw 9 the first of frame 1.
    for (int draw = 1; draw <= 33; ++draw) {
        callLog().clear();
        sprite.draw(unscaled);
        const int frame = ((draw - 1) / 8) % 4;
        const std::vector<std::string> coords = callsStartingWith("glTexCoord2f");
        char u0[16], u1[16];
        // %g leaves out trailing zeros, so the ends of the strip are written "0" and "1" as in the
        // log.
        snprintf(u0, sizeof u0, "%g", frame * 0.25);
        snprintf(u1, sizeof u1, "%g", (frame + 1) * 0.25);
        EXPECT_THAT(coords,
                    ElementsAre("glTexCoord2f(" + std::string(u0) + ",0)", "glTexCoord2f(" + std::string(u1) + ",0)",
                                "glTexCoord2f(" + std::string(u1) + ",1)", "glTexCoord2f(" + std::string(u0) + ",1)"))
            << "draw " << draw;
    }
}

TEST_F(CursorSpriteTest, ANewGeometryChangesTheSizeButNotTheAnimation)
{
    build();
    for (int i = 0; i < 11; ++i)
        sprite.draw(unscaled);
    // Eleven draws are one full frame of eight and three draws of the next.
    EXPECT_EQ(sprite.animFrame, 1);
    EXPECT_EQ(sprite.animTick, 3);
    callLog().clear();
    sprite.draw(scaled({320, 240}, {640, 480}));
    EXPECT_EQ(firstTexCoord(), "glTexCoord2f(0.25,0)");
    // The sprite is still at (0, 0), and at zoom 2 its corner lies 8 x 2 = 16 up and to the left.
    EXPECT_EQ(callsStartingWith("glVertex2i").at(0), vertex(-16, -16));
}

TEST_F(CursorSpriteTest, DrawWithoutTextureMakesNoCallButAnimates)
{
    // The texture is never built here, yet the counters must advance as if the frames were shown:
    // frame 1 after 8 draws and frame 0 again after 32.
    for (int i = 0; i < 8; ++i)
        sprite.draw(unscaled);
    EXPECT_EQ(sprite.animFrame, 1);
    EXPECT_EQ(sprite.animTick, 0);
    for (int i = 8; i < 32; ++i)
        sprite.draw(unscaled);
    EXPECT_EQ(sprite.animFrame, 0);
    EXPECT_EQ(sprite.animTick, 0);
    EXPECT_THAT(callLog(), IsEmpty());
}

TEST_F(CursorSpriteTest, RebuildingReplacesTheTextureItHad)
{
    build();
    sprite.buildTexture();
    // The old texture must go before its name is overwritten, or nothing could delete it later.
    // The log gives the count first, then the name.
    EXPECT_EQ(callLog().at(0), "glDeleteTextures(1,1)");
    EXPECT_EQ(sprite.texture, 2u);
    EXPECT_THAT(fakeGlLiveTextures(), ElementsAre(2u));
}

TEST_F(CursorSpriteTest, DestructorDeletesOnlyATextureItHas)
{
    {
        CursorSprite unused;
    }
    EXPECT_THAT(callLog(), IsEmpty());
    {
        CursorSprite built;
        built.buildTexture();
        // Removes the calls of the build while the sprite still lives, so what the log holds after
        // the block comes from the destructor alone.
        callLog().clear();
    }
    EXPECT_THAT(callLog(), ElementsAre("glDeleteTextures(1,1)"));
}

}  // namespace
