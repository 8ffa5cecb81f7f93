// frame.h: the game's 8-bit frame and the few shapes drawn into it (pixels, boxes, discs,
// lines), all clipped to the frame. Knows nothing of the scene or of text.
#ifndef TESSIVAL_GAME_FRAME_H
#define TESSIVAL_GAME_FRAME_H

#include <cstdint>

constexpr int frameWidth = 320;
constexpr int frameHeight = 200;

// A view of palette indices, top row first, no row padding; it owns nothing.
struct Frame {
    uint8_t* pixels;
    int width;
    int height;
};

inline void putPixel(Frame& frame, int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < frame.width && y < frame.height) {
        frame.pixels[y * frame.width + x] = colour;
    }
}

void fillRect(Frame& frame, int x, int y, int w, int h, uint8_t colour);
void fillDisc(Frame& frame, int cx, int cy, int radius, uint8_t colour);
void drawRing(Frame& frame, int cx, int cy, int radius, uint8_t colour);
void drawLine(Frame& frame, int x0, int y0, int x1, int y1, uint8_t colour, int dotEvery);

#endif
