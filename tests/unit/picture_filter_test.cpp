// The sharp filter's plan: whole factors rounded up so that the second pass only shrinks,
// straight draws where two passes would add nothing, and the second texture's size with and
// without non-power-of-two textures; and, against the recording GL, that the second texture
// receives the frame's texels enlarged by exactly those factors. The pixels themselves are judged on real screenshots
// (tests/e2e/filter_test.py).
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "fake_gl.h"
#include "render/picture_filter.h"

namespace {

TEST(PlanSharp, RoundsTheFactorsUpAndSizesTheSecondTexture)
{
    struct Case {
        int frameW, frameH, w, h;
        bool npot;
        GLint direct;
        int factorX, factorY, textureW, textureH;
        float uMax, vMax;
    } cases[] = {
        {320, 200, 1000, 750, true, 0, 4, 4, 1280, 800, 1, 1},
        {320, 200, 1000, 750, false, 0, 4, 4, 2048, 1024, 0.625f, 0.78125f},
        {320, 200, 640, 480, true, 0, 2, 3, 640, 600, 1, 1},
        {320, 200, 1920, 1080, false, 0, 6, 6, 2048, 2048, 0.9375f, 0.5859375f},
        {320, 200, 321, 200, true, 0, 2, 1, 640, 200, 1, 1},
        // The integer scale's picture: whole rows, so only the columns are shrunk.
        {320, 200, 533, 400, true, 0, 2, 2, 640, 400, 1, 1},
        // A whole-number scale: nearest is already exact.
        {320, 200, 640, 400, true, GL_NEAREST, 2, 2, 0, 0, 0, 0},
        {320, 200, 320, 200, false, GL_NEAREST, 1, 1, 0, 0, 0, 0},
        // Smaller than the frame: only shrinking is left, which linear does.
        {320, 200, 319, 600, true, GL_LINEAR, 0, 0, 0, 0, 0, 0},
        {320, 200, 1000, 199, true, GL_LINEAR, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SharpPlan plan = planSharp(c.frameW, c.frameH, c.w, c.h, c.npot);
        const std::string what = std::to_string(c.frameW) + "x" + std::to_string(c.frameH) + " in " +
                                 std::to_string(c.w) + "x" + std::to_string(c.h) + (c.npot ? "" : " pow2");
        EXPECT_EQ(plan.direct, c.direct) << what;
        EXPECT_EQ(plan.factorX, c.factorX) << what;
        EXPECT_EQ(plan.factorY, c.factorY) << what;
        if (c.direct != 0)
            continue;
        EXPECT_EQ(plan.imageW, c.factorX * c.frameW) << what;
        EXPECT_EQ(plan.imageH, c.factorY * c.frameH) << what;
        EXPECT_EQ(plan.textureW, c.textureW) << what;
        EXPECT_EQ(plan.textureH, c.textureH) << what;
        EXPECT_FLOAT_EQ(plan.uMax, c.uMax) << what;
        EXPECT_FLOAT_EQ(plan.vMax, c.vMax) << what;
    }
}

TEST(PictureFilter, TheIntegerScaleDrawsLinearAsSharpAndKeepsTheOtherChoices)
{
    struct Case {
        ScaleMode scale;
        FilterMode chosen, drawn;
    } cases[] = {
        {ScaleMode::integer, FilterMode::linear, FilterMode::sharp},
        {ScaleMode::integer, FilterMode::nearest, FilterMode::nearest},
        {ScaleMode::integer, FilterMode::sharp, FilterMode::sharp},
        {ScaleMode::pixelPerfect, FilterMode::linear, FilterMode::linear},
        {ScaleMode::aspect, FilterMode::linear, FilterMode::linear},
        {ScaleMode::stretch, FilterMode::nearest, FilterMode::nearest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(pictureFilter(c.scale, c.chosen)), int(c.drawn)) << int(c.scale) << " " << int(c.chosen);
}

// The line after the last one that is texCoord, or "" if there is none.
std::string vertexAfter(const std::string& texCoord)
{
    const std::vector<std::string>& log = callLog();
    for (size_t i = log.size(); i-- > 1;)
        if (log[i - 1] == texCoord)
            return log[i];
    return "";
}

TEST(DrawPicture, SharpSendsTheFrameEnlargedByWholeFactorsRoundedUp)
{
    struct Case {
        int x, y, w, h, factorX, factorY;
    } cases[] = {
        {0, 0, 1000, 750, 4, 4},
        {0, 0, 321, 201, 2, 2},    // just over the frame: twice it, not once
        {0, 0, 640, 480, 2, 3},    // whole across, not down
        {167, 0, 666, 500, 3, 3},  // a picture with bars beside it
    };
    std::vector<uint8_t> frame(320 * 200), palette(768);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i % 320 + 7 * (i / 320));
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t((i * 37) % 64);
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        fakeGlReset();
        ScreenTexture screen;
        SharpTexture sharp;
        screen.setPalette(palette.data());
        screen.upload(frame.data(), 320, 200);
        callLog().clear();
        const size_t uploadsBefore = fakeGlUploads().size();
        drawPicture(screen, sharp, FilterMode::sharp, false, Rect{c.x, c.y, c.w, c.h});
        const std::vector<FakeGlUpload>& uploads = fakeGlUploads();
        ASSERT_EQ(uploads.size(), uploadsBefore + 2) << what << ": the second texture made and sent once";
        const FakeGlUpload& sent = uploads.back();
        const int imageW = 320 * c.factorX, imageH = 200 * c.factorY;
        EXPECT_TRUE(sent.sub && sent.texture != screen.texture && sent.x == 0 && sent.y == 0) << what;
        EXPECT_EQ(sent.format, GLenum(GL_RGB)) << what;
        EXPECT_EQ(sent.type, GLenum(GL_UNSIGNED_SHORT_5_6_5)) << what;
        ASSERT_EQ(sent.width, imageW) << what;
        ASSERT_EQ(sent.height, imageH) << what;
        ASSERT_EQ(sent.bytes.size(), size_t(imageW) * imageH * 2) << what;
        const uint16_t* image = reinterpret_cast<const uint16_t*>(sent.bytes.data());
        int wrong = 0;
        for (int y = 0; y < imageH; ++y)
            for (int x = 0; x < imageW; ++x)
                wrong += image[size_t(y) * imageW + x] !=
                         screen.texels[size_t(y / c.factorY) * screen.texWidth + x / c.factorX];
        EXPECT_EQ(wrong, 0) << what << ": texels that are not their game pixel's";
        // The image's top left and far corner land on the picture's, the right way up.
        const SharpPlan plan = planSharp(320, 200, c.w, c.h, false);
        char farCorner[64];
        snprintf(farCorner, sizeof farCorner, "glTexCoord2f(%g,%g)", plan.uMax, plan.vMax);
        EXPECT_EQ(vertexAfter("glTexCoord2f(0,0)"),
                  "glVertex2i(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")")
            << what;
        EXPECT_EQ(vertexAfter(farCorner),
                  "glVertex2i(" + std::to_string(c.x + c.w) + "," + std::to_string(c.y + c.h) + ")")
            << what;
        releaseSharpTexture(sharp);
    }
}

TEST(DrawPicture, SharpTooLargeForTheGlIsDrawnLinearAndAskedAgainOnlyAtAnotherSize)
{
    uint8_t frame[320 * 200] = {};
    fakeGlReset();
    fakeGlSetInteger(GL_MAX_TEXTURE_SIZE, {1024});
    ScreenTexture screen;
    SharpTexture sharp;
    screen.upload(frame, 320, 200);
    callLog().clear();
    // 1280 x 800 needs 2048 x 1024 texels without non-power-of-two textures.
    for (int frameCount = 0; frameCount < 2; ++frameCount)
        drawPicture(screen, sharp, FilterMode::sharp, false, Rect{0, 0, 1000, 750});
    EXPECT_EQ(callsStartingWith("glTexSubImage2D").size(), 0u);
    EXPECT_EQ(callsStartingWith("glGetIntegerv").size(), 1u);
    EXPECT_EQ(callsStartingWith("glTexParameteri(GL_TEXTURE_2D,GL_TEXTURE_MIN_FILTER,GL_LINEAR)").size(), 2u);
    EXPECT_EQ(callsStartingWith("glBegin").size(), 2u);
    // 640 x 600 fits in 1024 x 1024.
    callLog().clear();
    drawPicture(screen, sharp, FilterMode::sharp, false, Rect{0, 0, 640, 480});
    EXPECT_EQ(callsStartingWith("glTexSubImage2D").size(), 1u);
    releaseSharpTexture(sharp);
}

}  // namespace
