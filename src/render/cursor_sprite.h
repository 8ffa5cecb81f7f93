// cursor_sprite.h: the host's own mouse pointer, an animated white reticle drawn with OpenGL.
//
// CursorSprite builds four 16 x 16 frames side by side into one 64 x 16 luminance-alpha
// texture (white, the dots in the alpha) and draws the current one as a quad centred on the
// pointer, zoomed by the geometry's picture so that it always covers 16 x 16 game pixels. It
// does not enable texturing or blending, nor set the projection: the caller does (window
// pixels, y down, GL_SRC_ALPHA / GL_ONE_MINUS_SRC_ALPHA blending).
#ifndef TESSIVAL_CURSOR_SPRITE_H
#define TESSIVAL_CURSOR_SPRITE_H

#include <GL/gl.h>
#include <stdint.h>

#include "render/geometry.h"
#include "render/gl_objects.h"

// The 24 candidate dots, as offsets from a cell's centre texel (column 8, row 8).
inline constexpr int8_t cursorDotX[24] = {0, -4, 0, 4,  -3, 0,  3, -2, 2,  -5, -4, -3,
                                          3, 4,  5, -2, 2,  -3, 0, 3,  -4, 0,  4,  0};
inline constexpr int8_t cursorDotY[24] = {-5, -4, -4, -4, -3, -3, -3, -2, -2, 0, 0, 0,
                                          0,  0,  0,  2,  2,  3,  3,  3,  4,  4, 4, 5};
// Which dots each of the four frames shows (nonzero: shown).
inline constexpr uint8_t cursorFrameDots[4][24] = {
    {0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0},
    {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0},
    {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 1},
    {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0},
};

class CursorSprite {
public:
    GLuint texture;  // the frame strip; noTexture until buildTexture
    int32_t x;       // hotspot in window pixels, the quad's centre
    int32_t y;
    int32_t animFrame;  // frame shown, 0..3
    int32_t animTick;   // draws since animFrame last changed, 0..7

    // No texture, at (0, 0), frame 0; touches no OpenGL.
    CursorSprite();
    // Deletes the texture if there is one.
    ~CursorSprite();
    CursorSprite(const CursorSprite&) = delete;
    CursorSprite& operator=(const CursorSprite&) = delete;

    // Builds the frame strip into a new texture and leaves it bound, deleting the one it had:
    // after a video mode change the old one may be gone with its context. Needs a current
    // context.
    void buildTexture();
    void setPos(int x, int y);
    // Draws the current frame if there is a texture, one texel per game pixel of the
    // geometry's picture (its zoom), then advances the animation either way.
    void draw(const Geometry& geometry);
};

#endif
