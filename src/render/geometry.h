// geometry.h: where the game's frame sits in the window, and the mappings between the two.
//
// One Geometry describes the window size, the frame size, the picture rectangle the frame is
// drawn into, and the factors between window and game pixels. makeGeometry places the picture
// by the scale mode; windowToFrame maps a pointer position into the frame, clamped. Pure: no
// SDL, no GL, no state.
#ifndef TESSIVAL_GEOMETRY_H
#define TESSIVAL_GEOMETRY_H

#include <stdint.h>

#include "render/picture_modes.h"

struct Size {
    int32_t width;
    int32_t height;
};

struct Point {
    int32_t x;
    int32_t y;
};

struct Rect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct Geometry {
    Size window{0, 0};         // window pixels
    Size frame{0, 0};          // game pixels
    Rect picture{0, 0, 0, 0};  // where the frame is drawn, window pixels, inside the window
    float scaleX = 0;          // game pixels per window pixel in the picture: frame / picture width
    float scaleY = 0;
    float zoomX = 1;  // the way back, window pixels per game pixel: 1 / scaleX
    float zoomY = 1;
};

// The largest rectangle of shape's proportions that fits in bounds, at least 1 x 1, not
// centred. Each side is rounded down, so it never exceeds bounds.
Size fitShape(Size shape, Size bounds);

// The geometry of a frame in a window. shape is the size the window first opened at (its
// proportions are the picture's in aspect mode). window and frame at least 1 x 1 each.
//   stretch: the picture is the whole window;
//   aspect:  the largest rectangle of shape's proportions, centred;
//   integer: the largest picture of shape's proportions whose height is a whole multiple
//            N of the frame's, centred: every game row is N window rows, the width follows
//            the shape; as aspect when not even N = 1 fits;
//   pixelPerfect: the frame times the largest whole N that fits both ways, centred (square
//            pixels, so a frame of other proportions than shape looks flatter or taller); as
//            aspect when not even N = 1 fits.
Geometry makeGeometry(ScaleMode mode, Size window, Size frame, Size shape);

// A window position (any value, also outside the window) as the game pixel under it; over a
// bar or outside the window, the nearest edge pixel of the frame.
Point windowToFrame(const Geometry& geometry, int64_t x, int64_t y);

// A window position moved to the nearest pixel of the picture rectangle.
Point clampToPicture(const Geometry& geometry, int64_t x, int64_t y);

#endif
