// picture_filter.cpp: the linear, nearest and sharp ways of drawing the screen texture.
//
// Sharp bilinear with GL 1.1 alone. The frame is first enlarged at whole factors, where every
// game pixel is an exact block, and that image is drawn with GL_LINEAR over the picture. The
// factors are rounded up, not down: enlarging the image by the remaining fraction would spread
// each edge's blend over that fraction of a texel, more than one window pixel, while
// shrinking it keeps every blend within one.
//
// The enlarged image is built on the CPU from the screen texture's own RGB565 texels and sent
// into a second texture with glTexSubImage2D. Drawing it with GL_NEAREST into the back buffer
// and copying that back (in window-sized pieces, as the image is larger than the window) cost
// more on a software GL than the final draw itself; replicating texels is a few memory passes,
// and reads nothing back from the framebuffer. It is redone every frame: the game's frame
// changes nearly every frame, and that is the cost that counts. No margin around the image is
// needed: when shrinking, no sample point comes closer than half a texel to the image's edge,
// so the texels beyond it (the power-of-two padding, or the wrap-around) get no weight.
#include "render/picture_filter.h"

#include <math.h>
#include <string.h>

#include <vector>

namespace {

// Makes the second texture at the plan's size unless it has it; false when the GL cannot
// have it (larger than GL_MAX_TEXTURE_SIZE, or out of memory). Asked once per size.
bool makeSharpTexture(SharpTexture& sharp, const SharpPlan& plan)
{
    if (sharp.width == plan.textureW && sharp.height == plan.textureH && (sharp.name != noTexture || sharp.failed))
        return !sharp.failed;
    const auto refused = [&] {
        releaseSharpTexture(sharp);
        sharp.width = plan.textureW;
        sharp.height = plan.textureH;
        sharp.failed = true;
        return false;
    };
    releaseSharpTexture(sharp);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest > 0 && (plan.textureW > largest || plan.textureH > largest))
        return refused();
    // Only this call's own error may count: earlier ones are read off first.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // No data: every texel that is ever sampled is sent before the draw. RGB565 as the screen
    // texture is, so the upload is a plain copy.
    sharp.name = makeTexture(GL_LINEAR, GL_RGB, plan.textureW, plan.textureH, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    sharp.width = plan.textureW;
    sharp.height = plan.textureH;
    if (glGetError() != GL_NO_ERROR)
        return refused();
    return true;
}

// Sends the image into the bound second texture, top row first at texture row 0.
void sendImage(const ScreenTexture& screen, std::vector<uint16_t>& enlarged, const SharpPlan& plan)
{
    enlarged.resize(size_t(plan.imageW) * plan.imageH);
    enlargeTexels(screen.texels, screen.texWidth, plan.imageW / plan.factorX, plan.imageH / plan.factorY, plan.factorX,
                  plan.factorY, enlarged.data());
    // Rows of an even number of 16-bit texels: the default unpack alignment of 4 holds.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, plan.imageW, plan.imageH, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, enlarged.data());
}

}  // namespace

void enlargeTexels(const uint16_t* texels, int pitch, int frameW, int frameH, int factorX, int factorY, uint16_t* dest)
{
    const size_t rowW = size_t(frameW) * factorX;
    for (int y = 0; y < frameH; ++y) {
        const uint16_t* from = texels + size_t(y) * pitch;
        uint16_t* row = dest + size_t(y) * factorY * rowW;
        uint16_t* at = row;
        for (int x = 0; x < frameW; ++x) {
            const uint16_t texel = from[x];
            for (int i = 0; i < factorX; ++i)
                *at++ = texel;
        }
        // The other rows of the block are the same: copied whole.
        for (int i = 1; i < factorY; ++i)
            memcpy(row + i * rowW, row, rowW * sizeof(uint16_t));
    }
}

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
    plan.uMax = float(double(plan.imageW) / plan.textureW);
    plan.vMax = float(double(plan.imageH) / plan.textureH);
    return plan;
}

FilterMode pictureFilter(ScaleMode scale, FilterMode filter)
{
    return scale == ScaleMode::integer && filter == FilterMode::linear ? FilterMode::sharp : filter;
}

void drawPicture(const ScreenTexture& screen, SharpTexture& sharp, FilterMode filter, bool npot, Rect picture)
{
    const int x = picture.x, y = picture.y, w = picture.width, h = picture.height;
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
        plan = planSharp(frameW, frameH, w, h, npot);
        // Without texels (an allocation failed) there is nothing to enlarge.
        if (plan.direct == 0 && (!screen.texels || !makeSharpTexture(sharp, plan)))
            plan.direct = GL_LINEAR;
    }
    if (plan.direct) {
        // Set every frame: the texture is made anew after a mode change, and a sharp picture
        // changes between the enlarged image and a direct draw as the window is resized.
        glBindTexture(GL_TEXTURE_2D, screen.texture);
        setTextureFilter(plan.direct);
        drawQuad(x, y, w, h, 0, 0, screen.uMax, screen.vMax);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, sharp.name);
    sendImage(screen, sharp.enlarged, plan);
    drawQuad(x, y, w, h, 0, 0, plan.uMax, plan.vMax);
}

void releaseSharpTexture(SharpTexture& sharp)
{
    deleteTexture(sharp.name);
    sharp = SharpTexture{};
}
