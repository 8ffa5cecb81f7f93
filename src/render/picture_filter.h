// picture_filter.h: draws the screen texture into the picture rectangle with the chosen filter.
//
// linear leaves the texture as it was made (GL_LINEAR); nearest samples it with GL_NEAREST;
// sharp enlarges the frame's texels at whole factors on the CPU, sends that into a second
// texture and draws it with GL_LINEAR, so that each game-pixel edge has at most one blended
// window pixel. OpenGL 1.1 only: no shaders, no framebuffer objects. It does not set the
// viewport or the projection, and does not upload the frame.
#ifndef TESSIVAL_PICTURE_FILTER_H
#define TESSIVAL_PICTURE_FILTER_H

#include <GL/gl.h>
#include <stdint.h>

#include <vector>

#include "render/geometry.h"
#include "render/gl_texture.h"
#include "render/picture_modes.h"

// What the sharp filter keeps from one frame to the next: its second texture and the image on
// its way there. Owned by the screen.
struct SharpTexture {
    GLuint name = noTexture;
    int width = 0, height = 0;
    bool failed = false;             // the GL refused this size: drawn linear until the size changes
    std::vector<uint16_t> enlarged;  // the image on its way to the texture
};

// How the sharp filter draws one frame, from plain numbers.
struct SharpPlan {
    // GL_NEAREST or GL_LINEAR when the screen texture is drawn straight into the picture
    // (a whole-number scale, or a picture smaller than the frame); 0 for the two passes.
    GLint direct;
    int factorX, factorY;    // the enlargement's whole factors
    int imageW, imageH;      // the enlarged image's size: the frame's times the factors
    int textureW, textureH;  // the second texture's size
    float uMax, vMax;        // the image's far corner in it (rows top down, as sent)
};

// The factors are the smallest that make the image at least as large as the picture, so the
// second pass only ever shrinks it and a blend never spans more than one window pixel.
SharpPlan planSharp(int frameW, int frameH, int w, int h, bool npot);

// Writes the frameW x frameH texels (rows pitch apart) into dest, each repeated factorX times
// across and factorY times down; dest's rows are frameW * factorX texels, with no padding.
void enlargeTexels(const uint16_t* texels, int pitch, int frameW, int frameH, int factorX, int factorY, uint16_t* dest);

// The filter a picture is drawn with. The integer scale makes every game row a whole number of
// window rows, but its width follows the shape and is rarely a whole multiple: linear would
// blur the rows it keeps crisp, so it is drawn sharp, which leaves the rows exact and blends at
// most one pixel at each column edge. nearest and sharp are taken as chosen.
FilterMode pictureFilter(ScaleMode scale, FilterMode filter);

// Draws the screen texture into the picture rectangle with the filter, touching no other
// pixel; sharp keeps its second texture in sharp, sized with npot as the context allows. The
// caller has set the viewport to the whole window and a projection in pixels with y growing
// downwards; the screen texture must exist. Leaves some texture bound.
void drawPicture(const ScreenTexture& screen, SharpTexture& sharp, FilterMode filter, bool npot, Rect picture);
// Drops what the sharp filter keeps (its texture and buffer). Called after every video mode
// change, before any texture is made anew: the context may be a new one, whose names the old
// ones must not be taken for once reused.
void releaseSharpTexture(SharpTexture& sharp);

#endif
