// picture_filter.h: draws the screen texture into the picture rectangle with the chosen filter.
//
// linear leaves the texture as it was made (GL_LINEAR); nearest samples it with GL_NEAREST;
// sharp draws it at a whole-number scale with GL_NEAREST into the back buffer, copies that
// into a second texture and draws the copy with GL_LINEAR, so that each game pixel edge has at
// most one blended window pixel. OpenGL 1.1 only: no shaders, no framebuffer objects. It does
// not set the viewport or the projection, and does not upload the frame.
#ifndef TESSIVAL_PICTURE_FILTER_H
#define TESSIVAL_PICTURE_FILTER_H

#include <GL/gl.h>

#include "host/settings.h"
#include "render/gl_texture.h"

// The plan of the sharp filter's two passes for one frame, from plain numbers.
struct SharpPlan {
    int factor;                  // the whole-number scale of the first pass; 0: draw linear instead
    int copyW, copyH;            // the first pass's size in pixels: factor x the frame's size
    int copyX, copyY;            // its lower left corner in window coordinates (y up)
    int textureW, textureH;      // the second texture's size, one texel of margin on each side
    float uLeft, uRight;         // the copy inside the second texture, margin excluded;
    float vTop, vBottom;         // rows run bottom up there, as the copy reads them
};

// The first pass goes at the picture's top left at the largest factor that fits in the
// picture; a picture smaller than the frame in either direction is drawn linear.
SharpPlan planSharp(int frameW, int frameH, int x, int y, int w, int h, int windowW, int windowH,
                    bool npot);

// Draws the screen texture into the picture rectangle (x, y, w, h) of a window of
// windowW x windowH, with the filter; sharp keeps a second texture of its own. The caller has
// set the viewport to the whole window and a projection in pixels with y growing downwards;
// the screen texture must exist. Leaves some texture bound.
void drawPicture(ScreenTexture& screen, FilterMode filter, int x, int y, int w, int h, int windowW,
                 int windowH);
// Drops what the filter keeps in GL (its second texture). Called after every video mode
// change, before any texture is made anew: the context may be a new one, whose names the old
// ones must not be taken for once reused.
void releasePicture();

#endif
