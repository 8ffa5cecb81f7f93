// picture_filter.cpp: the linear, nearest and sharp ways of drawing the screen texture.
//
// Sharp bilinear with GL 1.1 alone. The frame is first drawn with GL_NEAREST at a whole
// factor, where every game pixel is an exact block, at the picture's top left (the second pass
// covers it again); glCopyTexSubImage2D then takes it into a second texture, which is drawn
// with GL_LINEAR over the picture, so only the one row of window pixels that straddles a block
// edge blends. The copy reads the current read buffer as it is: on classic SDL the window's
// back buffer, on sdl12-compat the offscreen framebuffer it draws into (where glReadBuffer
// would fail), so no read buffer is named. The second texture has a one-texel margin that
// repeats the copy's edge rows and columns: linear sampling at the picture's edge then
// blends with the same colour instead of the wrap-around or the power-of-two padding, and
// GL_CLAMP_TO_EDGE (GL 1.2) is not needed.
#include "render/picture_filter.h"

#include <math.h>

namespace {

struct SharpTexture {
    GLuint name = 0;  // 0 while none exists
    int width = 0, height = 0;
};
SharpTexture sharpTexture;

void drawQuad(int x, int y, int w, int h, float uLeft, float vTop, float uRight, float vBottom)
{
    glBegin(GL_QUADS);
    glTexCoord2f(uLeft, vTop);
    glVertex2i(x, y);
    glTexCoord2f(uRight, vTop);
    glVertex2i(x + w, y);
    glTexCoord2f(uRight, vBottom);
    glVertex2i(x + w, y + h);
    glTexCoord2f(uLeft, vBottom);
    glVertex2i(x, y + h);
    glEnd();
}

void setFilter(GLint filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// Binds a second texture of the plan's size, made anew when the size changed.
void bindSharpTexture(const SharpPlan& plan)
{
    if (sharpTexture.name != 0 && sharpTexture.width == plan.textureW &&
        sharpTexture.height == plan.textureH) {
        glBindTexture(GL_TEXTURE_2D, sharpTexture.name);
        return;
    }
    releasePicture();
    glGenTextures(1, &sharpTexture.name);
    glBindTexture(GL_TEXTURE_2D, sharpTexture.name);
    setFilter(GL_LINEAR);
    // No data: every texel that is ever sampled is copied in before the draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, plan.textureW, plan.textureH, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 nullptr);
    sharpTexture.width = plan.textureW;
    sharpTexture.height = plan.textureH;
}

// The block picture into texels (1, 1) on, then its edges once more into the margin around it.
void copyWithMargin(const SharpPlan& plan)
{
    const int left = plan.copyX, right = plan.copyX + plan.copyW - 1;
    const int bottom = plan.copyY, top = plan.copyY + plan.copyH - 1;
    const int w = plan.copyW, h = plan.copyH;
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, left, bottom, w, h);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 1, left, bottom, 1, h);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, w + 1, 1, right, bottom, 1, h);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 1, 0, left, bottom, w, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 1, h + 1, left, top, w, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, left, bottom, 1, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, w + 1, 0, right, bottom, 1, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, h + 1, left, top, 1, 1);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, w + 1, h + 1, right, top, 1, 1);
}

} // namespace

SharpPlan planSharp(int frameW, int frameH, int x, int y, int w, int h, int windowW, int windowH,
                    bool npot)
{
    SharpPlan plan = {};
    if (frameW <= 0 || frameH <= 0 || w < frameW || h < frameH)
        return plan;
    const int factor = w / frameW < h / frameH ? w / frameW : h / frameH;
    plan.copyW = factor * frameW;
    plan.copyH = factor * frameH;
    // Pixels outside the window are not kept by the back buffer, so nothing could be copied.
    if (x < 0 || y < 0 || x + plan.copyW > windowW || y + plan.copyH > windowH)
        return SharpPlan{};
    plan.factor = factor;
    plan.copyX = x;
    plan.copyY = windowH - y - plan.copyH;
    plan.textureW = npot ? plan.copyW + 2 : nextPowerOfTwo(plan.copyW + 2);
    plan.textureH = npot ? plan.copyH + 2 : nextPowerOfTwo(plan.copyH + 2);
    plan.uLeft = float(1.0 / plan.textureW);
    plan.uRight = float(double(plan.copyW + 1) / plan.textureW);
    plan.vBottom = float(1.0 / plan.textureH);
    plan.vTop = float(double(plan.copyH + 1) / plan.textureH);
    return plan;
}

void drawPicture(ScreenTexture& screen, FilterMode filter, int x, int y, int w, int h, int windowW,
                 int windowH)
{
    glBindTexture(GL_TEXTURE_2D, screen.texture);
    SharpPlan plan = {};
    if (filter == FilterMode::sharp) {
        // The frame's size is not kept apart from the texture: it is the fraction of it in use.
        const int frameW = int(lround(double(screen.uMax) * screen.texWidth));
        const int frameH = int(lround(double(screen.vMax) * screen.texHeight));
        plan = planSharp(frameW, frameH, x, y, w, h, windowW, windowH, npotSupported);
        // Set every frame: a window too small for the first pass makes it linear until it grows.
        setFilter(plan.factor ? GL_NEAREST : GL_LINEAR);
    } else if (filter == FilterMode::nearest) {
        setFilter(GL_NEAREST);
    }
    // linear keeps the filter the texture was made with: the picture exactly as it always was.
    if (plan.factor == 0) {
        drawQuad(x, y, w, h, 0, 0, screen.uMax, screen.vMax);
        return;
    }
    drawQuad(x, y, plan.copyW, plan.copyH, 0, 0, screen.uMax, screen.vMax);
    bindSharpTexture(plan);
    copyWithMargin(plan);
    drawQuad(x, y, w, h, plan.uLeft, plan.vTop, plan.uRight, plan.vBottom);
}

void releasePicture()
{
    if (sharpTexture.name != 0)
        glDeleteTextures(1, &sharpTexture.name);
    sharpTexture = SharpTexture{};
}
