// frame.cpp: clipped drawing of boxes, discs, rings and lines into the 8-bit frame.
// Integer arithmetic only; no blending (the palette is indexed).
#include "frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void fillRect(Frame& frame, int x, int y, int w, int h, uint8_t colour) {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + w, frame.width);
    const int y1 = std::min(y + h, frame.height);
    for (int row = y0; row < y1; ++row) {
        if (x1 > x0) {
            std::memset(frame.pixels + row * frame.width + x0, colour, static_cast<size_t>(x1 - x0));
        }
    }
}

void fillDisc(Frame& frame, int cx, int cy, int radius, uint8_t colour) {
    for (int dy = -radius; dy <= radius; ++dy) {
        int half = 0;
        while ((half + 1) * (half + 1) + dy * dy <= radius * radius) {
            ++half;
        }
        fillRect(frame, cx - half, cy + dy, 2 * half + 1, 1, colour);
    }
}

// Midpoint circle: one pixel per octant step, so a ring stays one pixel thin at any radius.
void drawRing(Frame& frame, int cx, int cy, int radius, uint8_t colour) {
    int x = radius;
    int y = 0;
    int error = 1 - radius;
    while (x >= y) {
        const int offsets[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& o : offsets) {
            putPixel(frame, cx + o[0], cy + o[1], colour);
        }
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
}

// Bresenham; dotEvery > 1 leaves gaps, which is how the aiming guide is drawn.
void drawLine(Frame& frame, int x0, int y0, int x1, int y1, uint8_t colour, int dotEvery) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (int step = 0;; ++step) {
        if (dotEvery <= 1 || step % dotEvery == 0) {
            putPixel(frame, x0, y0, colour);
        }
        if (x0 == x1 && y0 == y1) {
            break;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}
