// The sharp filter's plan: whole factors rounded up so that the second pass only shrinks,
// straight draws where two passes would add nothing, and the second texture's size with and
// without non-power-of-two textures. The pixels themselves are judged on real screenshots
// (tests/e2e/filter_test.py).
#include <gtest/gtest.h>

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

} // namespace
