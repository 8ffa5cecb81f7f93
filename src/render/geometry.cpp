// geometry.cpp: placing the picture by the scale mode, and mapping pointer positions.
//
// Sizes are multiplied in 64 bits, so no window or frame size the host accepts can overflow.
#include "render/geometry.h"

#include <algorithm>

namespace {

int32_t clampTo(int64_t value, int32_t low, int32_t high)
{
    return int32_t(std::min<int64_t>(std::max<int64_t>(value, low), high));
}

Rect centred(Size picture, Size window)
{
    return Rect{(window.width - picture.width) / 2, (window.height - picture.height) / 2, picture.width,
                picture.height};
}

// One rounding only: the quotient in double, then to float.
float ratio(int32_t numerator, int32_t denominator)
{
    return float(double(numerator) / denominator);
}

// The frame k times its height, k the largest whole number for which the picture of shape's
// proportions at that height fits; 0 x 0 when not even k = 1 fits.
Size wholeRows(Size window, Size frame, Size shape)
{
    for (int32_t k = window.height / frame.height; k >= 1; --k) {
        const int64_t height = int64_t(frame.height) * k;
        const int64_t width = height * shape.width / shape.height;
        if (width >= 1 && width <= window.width)
            return Size{int32_t(width), int32_t(height)};
    }
    return Size{0, 0};
}

// The frame at the largest whole multiple of its own size that fits; 0 x 0 below 1x.
Size squarePixels(Size window, Size frame)
{
    const int32_t k = std::min(window.width / frame.width, window.height / frame.height);
    return k >= 1 ? Size{frame.width * k, frame.height * k} : Size{0, 0};
}

}  // namespace

Size fitShape(Size shape, Size bounds)
{
    Size fitted = bounds;
    // Compare the proportions by cross-multiplying: the side that runs out first bounds the
    // other.
    if (int64_t(bounds.width) * shape.height <= int64_t(bounds.height) * shape.width)
        fitted.height = int32_t(int64_t(bounds.width) * shape.height / shape.width);
    else
        fitted.width = int32_t(int64_t(bounds.height) * shape.width / shape.height);
    return Size{std::max(fitted.width, 1), std::max(fitted.height, 1)};
}

Geometry makeGeometry(ScaleMode mode, Size window, Size frame, Size shape)
{
    Geometry g;
    g.window = window;
    g.frame = frame;
    g.picture = Rect{0, 0, window.width, window.height};
    const Size whole = mode == ScaleMode::integer        ? wholeRows(window, frame, shape)
                       : mode == ScaleMode::pixelPerfect ? squarePixels(window, frame)
                                                         : Size{0, 0};
    if (whole.width >= 1)
        g.picture = centred(whole, window);
    else if (mode != ScaleMode::stretch)
        g.picture = centred(fitShape(shape, window), window);
    g.scaleX = ratio(frame.width, g.picture.width);
    g.scaleY = ratio(frame.height, g.picture.height);
    g.zoomX = float(1.0 / double(g.scaleX));
    g.zoomY = float(1.0 / double(g.scaleY));
    return g;
}

Point windowToFrame(const Geometry& g, int64_t x, int64_t y)
{
    // The product of an integer and the exact float factor is exact in double; rounding it to
    // float first could push a coordinate over to the next game pixel (320 / 368 at x = 23).
    const double frameX = double(x - g.picture.x) * double(g.scaleX);
    const double frameY = double(y - g.picture.y) * double(g.scaleY);
    // Clamped while still in double: a position far outside must not overflow the conversion.
    return Point{int32_t(std::clamp(frameX, 0.0, double(g.frame.width - 1))),
                 int32_t(std::clamp(frameY, 0.0, double(g.frame.height - 1)))};
}

Point clampToPicture(const Geometry& g, int64_t x, int64_t y)
{
    return Point{clampTo(x, g.picture.x, g.picture.x + g.picture.width - 1),
                 clampTo(y, g.picture.y, g.picture.y + g.picture.height - 1)};
}
