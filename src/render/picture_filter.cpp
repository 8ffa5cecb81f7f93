// picture_filter.cpp: the linear, nearest and sharp ways of drawing the screen texture.
//
// Sharp bilinear with GL 1.1 alone. The frame is first drawn with GL_NEAREST at whole factors,
// where every game pixel is an exact block; glCopyTexSubImage2D takes that into a second
// texture, which is drawn with GL_LINEAR over the picture. The factors are rounded up, not
// down: enlarging the image by the remaining fraction would spread each edge's blend over
// that fraction of a texel, more than one window pixel, while shrinking it keeps every blend
// within one. The image is then larger than the window whenever the scale is not whole, so it
// is drawn and copied in window-sized pieces, each limited by the scissor.
//
// The copy reads the current read buffer as it is: on classic SDL the window's back buffer,
// on sdl12-compat the offscreen framebuffer it draws into (where glReadBuffer would fail), so
// no read buffer is named. No margin around the copy is needed: when shrinking, no sample
// point comes closer than half a texel to the image's edge, so the texels beyond it (the
// power-of-two padding, or the wrap-around) get no weight.
#include "render/picture_filter.h"

#include <math.h>

namespace {

struct SharpTexture {
    GLuint name = 0;  // 0 while none exists
    int width = 0, height = 0;
    bool failed = false;  // the GL refused this size: drawn linear until the size changes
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

// Makes the second texture at the plan's size unless it has it; false when the GL cannot
// have it (larger than GL_MAX_TEXTURE_SIZE, or out of memory). Asked once per size.
bool makeSharpTexture(const SharpPlan& plan)
{
    if (sharpTexture.width == plan.textureW && sharpTexture.height == plan.textureH &&
        (sharpTexture.name != 0 || sharpTexture.failed))
        return !sharpTexture.failed;
    releasePicture();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest > 0 && (plan.textureW > largest || plan.textureH > largest)) {
        sharpTexture = SharpTexture{0, plan.textureW, plan.textureH, true};
        return false;
    }
    // Only this call's own error may count: earlier ones are read off first.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glGenTextures(1, &sharpTexture.name);
    glBindTexture(GL_TEXTURE_2D, sharpTexture.name);
    setFilter(GL_LINEAR);
    // No data: every texel that is ever sampled is copied in before the draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, plan.textureW, plan.textureH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    sharpTexture.width = plan.textureW;
    sharpTexture.height = plan.textureH;
    if (glGetError() != GL_NO_ERROR) {
        releasePicture();
        sharpTexture = SharpTexture{0, plan.textureW, plan.textureH, true};
        return false;
    }
    return true;
}

// The image, drawn piece by piece at the window's lower left and copied into the bound second
// texture; texture row 0 is the image's bottom row, as glCopyTexSubImage2D reads upwards.
void copyImage(ScreenTexture& screen, const SharpPlan& plan, int windowW, int windowH)
{
    glEnable(GL_SCISSOR_TEST);
    for (int pieceY = 0; pieceY < plan.imageH; pieceY += windowH) {
        for (int pieceX = 0; pieceX < plan.imageW; pieceX += windowW) {
            const int pieceW = plan.imageW - pieceX < windowW ? plan.imageW - pieceX : windowW;
            const int pieceH = plan.imageH - pieceY < windowH ? plan.imageH - pieceY : windowH;
            glScissor(0, 0, pieceW, pieceH);
            glBindTexture(GL_TEXTURE_2D, screen.texture);
            drawQuad(-pieceX, windowH - plan.imageH + pieceY, plan.imageW, plan.imageH, 0, 0, screen.uMax, screen.vMax);
            glBindTexture(GL_TEXTURE_2D, sharpTexture.name);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, pieceX, pieceY, 0, 0, pieceW, pieceH);
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

SharpPlan planSharp(int frameW, int frameH, int w, int h, bool npot)
{
    SharpPlan plan = {};
    if (frameW <= 0 || frameH <= 0 || w < frameW || h < frameH) {
        plan.direct = GL_LINEAR;
        return plan;
    }
    plan.factorX = (w + frameW - 1) / frameW;
    plan.factorY = (h + frameH - 1) / frameH;
    plan.imageW = plan.factorX * frameW;
    plan.imageH = plan.factorY * frameH;
    if (plan.imageW == w && plan.imageH == h) {
        plan.direct = GL_NEAREST;
        return plan;
    }
    plan.textureW = npot ? plan.imageW : nextPowerOfTwo(plan.imageW);
    plan.textureH = npot ? plan.imageH : nextPowerOfTwo(plan.imageH);
    plan.uRight = float(double(plan.imageW) / plan.textureW);
    plan.vTop = float(double(plan.imageH) / plan.textureH);
    return plan;
}

void drawPicture(ScreenTexture& screen, FilterMode filter, int x, int y, int w, int h, int windowW, int windowH)
{
    glBindTexture(GL_TEXTURE_2D, screen.texture);
    if (filter == FilterMode::linear) {
        // The filter the texture was made with: the picture exactly as it always was.
        drawQuad(x, y, w, h, 0, 0, screen.uMax, screen.vMax);
        return;
    }
    SharpPlan plan = {};
    plan.direct = GL_NEAREST;
    if (filter == FilterMode::sharp) {
        // The frame's size is not kept apart from the texture: it is the fraction of it in use.
        const int frameW = int(lround(double(screen.uMax) * screen.texWidth));
        const int frameH = int(lround(double(screen.vMax) * screen.texHeight));
        plan = planSharp(frameW, frameH, w, h, npotSupported);
        if (plan.direct == 0 && !makeSharpTexture(plan))
            plan.direct = GL_LINEAR;
    }
    // Set every frame: the texture is made anew after a mode change, and a sharp picture
    // changes between its passes and a direct draw as the window is resized.
    glBindTexture(GL_TEXTURE_2D, screen.texture);
    setFilter(plan.direct ? plan.direct : GL_NEAREST);
    if (plan.direct) {
        drawQuad(x, y, w, h, 0, 0, screen.uMax, screen.vMax);
        return;
    }
    copyImage(screen, plan, windowW, windowH);
    // The pieces covered the back buffer's lower left; only the picture is drawn over again.
    if (x != 0 || y != 0 || w != windowW || h != windowH)
        glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, sharpTexture.name);
    drawQuad(x, y, w, h, 0, plan.vTop, plan.uRight, 0);
}

void releasePicture()
{
    if (sharpTexture.name != 0)
        glDeleteTextures(1, &sharpTexture.name);
    sharpTexture = SharpTexture{};
}
