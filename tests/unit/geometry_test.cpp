// geometry_test.cpp: the picture rectangle of each scale mode and the pointer mapping.
//
// Pure functions: tables of window sizes, frame sizes and modes, and of positions in, over
// the bars of, and outside the picture.
#include "render/geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rectangles and points are compared as strings, so that a single EXPECT_EQ covers all their
// fields and a failure prints both sides readably.
std::string text(Rect r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

std::string text(Point p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

const char* name(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::stretch: return "stretch";
    case ScaleMode::aspect: return "aspect";
    case ScaleMode::integer: return "integer";
    case ScaleMode::pixelPerfect: return "pixel-perfect";
    }
    // Reached only by a value outside the four modes. With no default in the switch, compilers
    // that check enum switches can point out a mode added later.
    return "?";
}

// This shape is 4:3 while a 320 x 200 frame is 8:5, so at this size a game pixel is 2 window
// pixels wide and 2.4 high.
constexpr Size shape320{640, 480};  // the window a 320-pixel-wide frame opens at

// Each row builds one geometry and checks its rectangle, then the factors derived from it. The
// bars share the spare pixels, halved and rounded down: aspect in 1000 x 500 leaves 1000 - 666 =
// 334, so the picture starts at 167. In integer mode a 640 x 480 window holds 2 x 200 = 400 rows,
// 400 x 4 / 3 gives 533 columns, and the corner is (53, 40).
TEST(Geometry, PictureRectangleOfEachModeIsCentredAndRoundedDown)
{
    struct Case {
        ScaleMode mode;
        // The frame is the game's own pixel size; the shape supplies only the proportions that
        // aspect and integer keep. Stretch fills the window whatever the shape, and pixel-perfect
        // uses it just when the frame does not fit at 1x.
        Size window, frame, shape;
        Rect picture;
    };
    constexpr ScaleMode stretch = ScaleMode::stretch, aspect = ScaleMode::aspect, integer = ScaleMode::integer,
                        pixelPerfect = ScaleMode::pixelPerfect;
    // The fallback rows sit just under 1x. Pixel-perfect in 319 x 400 is one column short of 320,
    // so it takes the aspect result: 319 x 3 / 4 = 239.25, cut to 239, with (400 - 239) / 2 = 80
    // rows above.
    const Case cases[] = {
        {stretch, {640, 480}, {320, 200}, shape320, {0, 0, 640, 480}},
        {stretch, {1000, 500}, {320, 200}, shape320, {0, 0, 1000, 500}},
        {stretch, {1, 1}, {320, 200}, shape320, {0, 0, 1, 1}},
        // Aspect keeps the opened window's 4:3, whatever the frame's own proportions.
        {aspect, {640, 480}, {320, 200}, shape320, {0, 0, 640, 480}},
        {aspect, {1000, 500}, {320, 200}, shape320, {167, 0, 666, 500}},  // 666.67 rounded down
        {aspect, {1001, 500}, {320, 200}, shape320, {167, 0, 666, 500}},  // the odd pixel right
        {aspect, {640, 1000}, {320, 200}, shape320, {0, 260, 640, 480}},
        {aspect, {1001, 800}, {320, 200}, shape320, {0, 25, 1001, 750}},  // 750.75 rounded down
        {aspect, {1280, 1024}, {320, 240}, shape320, {0, 32, 1280, 960}},
        {aspect, {1, 1}, {320, 200}, shape320, {0, 0, 1, 1}},  // never below 1 x 1
        {aspect, {1000, 1}, {320, 200}, shape320, {499, 0, 1, 1}},
        {aspect, {644, 483}, {322, 200}, {644, 483}, {0, 0, 644, 483}},  // 6 x 322 / 4 truncated
        // Integer: a whole number N of window rows for each game row, the width from the
        // 4:3 shape.
        {integer, {640, 480}, {320, 200}, shape320, {53, 40, 533, 400}},
        {integer, {1000, 500}, {320, 200}, shape320, {233, 50, 533, 400}},
        {integer, {1000, 750}, {320, 200}, shape320, {100, 75, 800, 600}},  // aspect's 1000 x 750, flatter
        {integer, {959, 600}, {320, 200}, shape320, {79, 0, 800, 600}},
        {integer, {1280, 1024}, {320, 200}, shape320, {107, 112, 1066, 800}},  // 5 x would be 1333 wide
        {integer, {600, 1000}, {320, 200}, shape320, {33, 300, 533, 400}},     // the width bounds N
        {integer, {320, 200}, {320, 200}, shape320, {27, 0, 266, 200}},
        {integer, {319, 400}, {320, 200}, shape320, {26, 100, 266, 200}},
        {integer, {1024, 768}, {320, 240}, shape320, {32, 24, 960, 720}},
        {integer, {200, 300}, {320, 200}, shape320, {0, 75, 200, 150}},  // not even 1 x: as aspect
        {integer, {265, 199}, {320, 200}, shape320, {0, 0, 265, 198}},
        // Pixel-perfect: the largest whole N both ways, square pixels.
        {pixelPerfect, {640, 480}, {320, 200}, shape320, {0, 40, 640, 400}},
        {pixelPerfect, {1000, 500}, {320, 200}, shape320, {180, 50, 640, 400}},
        {pixelPerfect, {1000, 750}, {320, 200}, shape320, {20, 75, 960, 600}},
        {pixelPerfect, {959, 600}, {320, 200}, shape320, {159, 100, 640, 400}},  // 2.997 times: 2
        {pixelPerfect, {960, 600}, {320, 200}, shape320, {0, 0, 960, 600}},      // exactly 3 times
        {pixelPerfect, {1280, 1024}, {320, 200}, shape320, {0, 112, 1280, 800}},
        {pixelPerfect, {320, 200}, {320, 200}, shape320, {0, 0, 320, 200}},
        {pixelPerfect, {319, 400}, {320, 200}, shape320, {0, 80, 319, 239}},  // below 1x: as aspect
        {pixelPerfect, {300, 199}, {320, 200}, shape320, {17, 0, 265, 199}},
    };
    for (const Case& c : cases) {
        const Geometry g = makeGeometry(c.mode, c.window, c.frame, c.shape);
        const std::string what =
            std::string(name(c.mode)) + " " + std::to_string(c.window.width) + "x" + std::to_string(c.window.height);
        EXPECT_EQ(text(g.picture), text(c.picture)) << what;
        EXPECT_EQ(g.window.width, c.window.width) << what;
        EXPECT_EQ(g.frame.height, c.frame.height) << what;
        // Both factors come from the picture, rounded once to float, and the zoom is their
        // inverse.
        EXPECT_EQ(g.scaleX, float(double(c.frame.width) / c.picture.width)) << what;
        EXPECT_EQ(g.scaleY, float(double(c.frame.height) / c.picture.height)) << what;
        // The zoom is the inverse of the scale already rounded to float. Dividing picture by frame
        // directly could differ in the last bit, and these comparisons are exact.
        EXPECT_EQ(g.zoomX, float(1.0 / double(g.scaleX))) << what;
        EXPECT_EQ(g.zoomY, float(1.0 / double(g.scaleY))) << what;
    }
}

// The side that runs out first sets the size. For 4:3 in 1001 x 800, the full height would need
// 1066 columns, so the width decides: 1001 x 3 / 4 = 750.75, cut to 750. In 1 x 1 the height would
// round down to 0 and is held at 1.
TEST(Geometry, FitShapeKeepsTheProportionsWithinTheBounds)
{
    struct Case {
        Size shape, bounds, fitted;
    } cases[] = {
        {{640, 480}, {1280, 1024}, {1280, 960}},
        {{2048, 1536}, {1280, 1024}, {1280, 960}},  // a 1024-wide frame's window on a small desktop
        {{2048, 1536}, {1024, 1280}, {1024, 768}},
        {{16384, 12288}, {1920, 1080}, {1440, 1080}},
        {{640, 480}, {640, 480}, {640, 480}},
        {{640, 480}, {1001, 800}, {1001, 750}},  // each side rounded down: never past the bounds
        {{640, 480}, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        const Size fitted = fitShape(c.shape, c.bounds);
        EXPECT_EQ(fitted.width, c.fitted.width) << c.shape.width << " in " << c.bounds.width;
        EXPECT_EQ(fitted.height, c.fitted.height) << c.shape.width << " in " << c.bounds.width;
    }
}

// Each window position goes through both mappings: windowToFrame gives the game pixel,
// clampToPicture the window position for the sprite. Outside the picture both stop at its nearest
// edge, each axis on its own, so a pointer in the left bar still follows the mouse up and down.
TEST(Geometry, PointerMapsFromThePictureAndClampsToTheFrame)
{
    struct Case {
        const char* what;
        ScaleMode mode;
        Size window;
        // Window coordinates, 64 bits wide so that far-off positions fit: 1 << 30 times the 200
        // rows of the frame would overflow 32 bits.
        int64_t x, y;
        // The game point is in frame pixels, the sprite point in window pixels.
        Point game, sprite;
    };
    // In the aspect rows the picture is 666 x 500 at x 167. Window x 169 gives 2 x 320 / 666 =
    // 0.96, game pixel 0; x 170 gives 1.44, game pixel 1. At x 833 the offset is 666, one past the
    // end, so the game gets 319 and the sprite stays at 167 + 665 = 832.
    const Case cases[] = {
        {"stretch, the first pixel", ScaleMode::stretch, {640, 480}, 0, 0, {0, 0}, {0, 0}},
        {"stretch, the last pixel", ScaleMode::stretch, {640, 480}, 639, 479, {319, 199}, {639, 479}},
        {"stretch, just outside", ScaleMode::stretch, {640, 480}, 640, 480, {319, 199}, {639, 479}},
        {"stretch, far outside", ScaleMode::stretch, {640, 480}, 198400, 1 << 30, {319, 199}, {639, 479}},
        {"stretch, negative", ScaleMode::stretch, {640, 480}, -5, -1, {0, 0}, {0, 0}},
        {"aspect, left bar", ScaleMode::aspect, {1000, 500}, 0, 250, {0, 100}, {167, 250}},
        {"aspect, a pixel left of the picture", ScaleMode::aspect, {1000, 500}, 166, 0, {0, 0}, {167, 0}},
        {"aspect, the picture's first pixel", ScaleMode::aspect, {1000, 500}, 167, 0, {0, 0}, {167, 0}},
        {"aspect, 2.08 window pixels per game pixel", ScaleMode::aspect, {1000, 500}, 169, 2, {0, 0}, {169, 2}},
        {"aspect, the next game pixel", ScaleMode::aspect, {1000, 500}, 170, 3, {1, 1}, {170, 3}},
        {"aspect, the picture's last pixel", ScaleMode::aspect, {1000, 500}, 832, 499, {319, 199}, {832, 499}},
        {"aspect, right bar", ScaleMode::aspect, {1000, 500}, 833, 10, {319, 4}, {832, 10}},
        {"aspect, top bar", ScaleMode::aspect, {640, 1000}, 320, 100, {160, 0}, {320, 260}},
        {"aspect, bottom bar", ScaleMode::aspect, {640, 1000}, 320, 740, {160, 199}, {320, 739}},
        {"integer, the picture's first pixel", ScaleMode::integer, {1000, 500}, 233, 50, {0, 0}, {233, 50}},
        {"integer, 533 / 320 across, two rows down", ScaleMode::integer, {1000, 500}, 235, 52, {1, 1}, {235, 52}},
        {"integer, the bar left", ScaleMode::integer, {1000, 500}, 100, 250, {0, 100}, {233, 250}},
        {"integer, the picture's last pixel", ScaleMode::integer, {1000, 500}, 765, 449, {319, 199}, {765, 449}},
        {"pixel-perfect, two window pixels each", ScaleMode::pixelPerfect, {1000, 500}, 181, 51, {0, 0}, {181, 51}},
        {"pixel-perfect, the second game pixel", ScaleMode::pixelPerfect, {1000, 500}, 182, 52, {1, 1}, {182, 52}},
        {"pixel-perfect, the bar below", ScaleMode::pixelPerfect, {1000, 500}, 819, 460, {319, 199}, {819, 449}},
    };
    for (const Case& c : cases) {
        const Geometry g = makeGeometry(c.mode, c.window, {320, 200}, shape320);
        EXPECT_EQ(text(windowToFrame(g, c.x, c.y)), text(c.game)) << c.what;
        EXPECT_EQ(text(clampToPicture(g, c.x, c.y)), text(c.sprite)) << c.what;
    }
}

TEST(Geometry, EveryWindowPixelOfThePictureMapsIntoTheFrameInOrder)
{
    // Across each mode at an awkward size, the mapping never leaves the frame, never goes
    // backwards, and reaches both edge pixels.
    for (ScaleMode mode : {ScaleMode::stretch, ScaleMode::aspect, ScaleMode::integer, ScaleMode::pixelPerfect}) {
        // Neither side is a multiple of the frame's, so most modes get a fractional scale: aspect
        // makes a picture 689 wide at x 157, integer one 533 wide at x 235.
        const Geometry g = makeGeometry(mode, {1003, 517}, {320, 200}, shape320);
        // Starting at 0 makes the first comparison the lower bound as well: a negative result
        // would fail at once.
        int previous = 0;
        // Runs over the whole window, bars included, where the result must hold still at 0 or 319.
        for (int x = 0; x < g.window.width; ++x) {
            const int gameX = windowToFrame(g, x, 0).x;
            ASSERT_GE(gameX, previous) << name(mode) << " x " << x;
            ASSERT_LE(gameX, 319) << name(mode) << " x " << x;
            previous = gameX;
        }
        EXPECT_EQ(windowToFrame(g, g.picture.x, 0).x, 0) << name(mode);
        // The last column reaches 319 only if the picture is at least 320 wide: for aspect 688 x
        // 320 / 689 = 319.5, cut to 319. A window too small for that would fail here without any
        // mapping error.
        EXPECT_EQ(windowToFrame(g, g.picture.x + g.picture.width - 1, 0).x, 319) << name(mode);
        // x 0 lies in the left bar in every mode but stretch, which does not matter to y.
        EXPECT_EQ(windowToFrame(g, 0, g.picture.y + g.picture.height - 1).y, 199) << name(mode);
    }
}

}  // namespace
