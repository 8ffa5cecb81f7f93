// The sharp filter's plan: whole factors rounded up so that the second pass only shrinks,
// straight draws where two passes would add nothing, and the second texture's size with and
// without non-power-of-two textures; and, against the recording GL, that its pieces copy the
// whole image exactly once. The pixels themselves are judged on real screenshots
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
        float uRight, vTop;
    } cases[] = {
        {320, 200, 1000, 750, true, 0, 4, 4, 1280, 800, 1, 1},
        {320, 200, 1000, 750, false, 0, 4, 4, 2048, 1024, 0.625f, 0.78125f},
        {320, 200, 640, 480, true, 0, 2, 3, 640, 600, 1, 1},
        {320, 200, 1920, 1080, false, 0, 6, 6, 2048, 2048, 0.9375f, 0.5859375f},
        {320, 200, 321, 200, true, 0, 2, 1, 640, 200, 1, 1},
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
        EXPECT_FLOAT_EQ(plan.uRight, c.uRight) << what;
        EXPECT_FLOAT_EQ(plan.vTop, c.vTop) << what;
    }
}

struct Piece {
    int textureX, textureY, x, y, w, h;
};

std::vector<Piece> copiedPieces()
{
    std::vector<Piece> pieces;
    for (const std::string& line : callsStartingWith("glCopyTexSubImage2D(")) {
        Piece p;
        EXPECT_EQ(sscanf(line.c_str(), "glCopyTexSubImage2D(GL_TEXTURE_2D,0,%d,%d,%d,%d,%d,%d)", &p.textureX,
                         &p.textureY, &p.x, &p.y, &p.w, &p.h),
                  6)
            << line;
        pieces.push_back(p);
    }
    return pieces;
}

TEST(DrawPicture, SharpCopiesEveryTexelOfTheImageOnceFromInsideTheWindow)
{
    struct Case {
        int x, y, w, h, windowW, windowH;
    } cases[] = {
        {0, 0, 1000, 750, 1000, 750},   // 1280 x 800 in four pieces
        {0, 0, 321, 201, 321, 201},     // 640 x 400: just under twice the window both ways
        {0, 0, 640, 480, 640, 480},     // 640 x 600: two pieces, one above the other
        {167, 0, 666, 500, 1000, 500},  // 960 x 600 for a picture with bars beside it
    };
    uint8_t frame[320 * 200] = {};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + std::to_string(c.windowW) +
                                 "x" + std::to_string(c.windowH);
        fakeGlReset();
        ScreenTexture screen;
        screen.upload(frame, 320, 200);
        callLog().clear();
        drawPicture(screen, FilterMode::sharp, c.x, c.y, c.w, c.h, c.windowW, c.windowH);
        const SharpPlan plan = planSharp(320, 200, c.w, c.h, false);
        long long area = 0;
        const std::vector<Piece> pieces = copiedPieces();
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            EXPECT_TRUE(p.x == 0 && p.y == 0 && p.w > 0 && p.h > 0 && p.w <= c.windowW && p.h <= c.windowH)
                << what << ": piece " << i << " reads outside the window";
            EXPECT_TRUE(p.textureX >= 0 && p.textureY >= 0 && p.textureX + p.w <= plan.imageW &&
                        p.textureY + p.h <= plan.imageH)
                << what << ": piece " << i << " lands outside the image";
            for (size_t j = 0; j < i; ++j) {
                const Piece& q = pieces[j];
                const bool apart = p.textureX + p.w <= q.textureX || q.textureX + q.w <= p.textureX ||
                                   p.textureY + p.h <= q.textureY || q.textureY + q.h <= p.textureY;
                EXPECT_TRUE(apart) << what << ": pieces " << j << " and " << i << " overlap";
            }
            area += static_cast<long long>(p.w) * p.h;
        }
        // Inside the image and apart from each other: covering its area means covering it.
        EXPECT_EQ(area, static_cast<long long>(plan.imageW) * plan.imageH) << what;
        releasePicture();
    }
}

TEST(DrawPicture, SharpTooLargeForTheGlIsDrawnLinearAndAskedAgainOnlyAtAnotherSize)
{
    uint8_t frame[320 * 200] = {};
    fakeGlReset();
    fakeGlSetInteger(GL_MAX_TEXTURE_SIZE, {1024});
    ScreenTexture screen;
    screen.upload(frame, 320, 200);
    callLog().clear();
    // 1280 x 800 needs 2048 x 1024 texels without non-power-of-two textures.
    for (int frameCount = 0; frameCount < 2; ++frameCount)
        drawPicture(screen, FilterMode::sharp, 0, 0, 1000, 750, 1000, 750);
    EXPECT_EQ(callsStartingWith("glCopyTexSubImage2D").size(), 0u);
    EXPECT_EQ(callsStartingWith("glGetIntegerv").size(), 1u);
    EXPECT_EQ(callsStartingWith("glTexParameteri(GL_TEXTURE_2D,GL_TEXTURE_MIN_FILTER,GL_LINEAR)").size(), 2u);
    EXPECT_EQ(callsStartingWith("glBegin").size(), 2u);
    // 640 x 600 fits in 1024 x 1024.
    callLog().clear();
    drawPicture(screen, FilterMode::sharp, 0, 0, 640, 480, 640, 480);
    EXPECT_EQ(callsStartingWith("glCopyTexSubImage2D").size(), 2u);
    releasePicture();
}

}  // namespace
