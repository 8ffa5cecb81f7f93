// cursor_sprite.cpp: building the reticle's frame strip and drawing its current frame.
//
// GL 1.1 immediate mode only; no GL error is read and nothing is retried.
#include "render/cursor_sprite.h"

namespace {

constexpr int stripWidth = 64;
constexpr int stripHeight = 16;
constexpr int cellSize = 16;
constexpr int cellCentre = 8;
constexpr int frameCount = 4;
constexpr int dotCount = 24;
constexpr int drawsPerFrame = 8;
constexpr double halfSize = cellSize / 2;
constexpr float frameWidthU = 1.0f / frameCount;
constexpr uint8_t dotAlpha = 255;

// Position plus or minus the zoomed half size, in double so that no float rounding moves a
// corner by a pixel, then truncated toward zero.
int corner(int32_t position, double offset)
{
    return int(position + offset);
}

}  // namespace

CursorSprite::CursorSprite() : texture(noTexture), x(0), y(0), animFrame(0), animTick(0) {}

CursorSprite::~CursorSprite()
{
    deleteTexture(texture);
}

void CursorSprite::buildTexture()
{
    // White everywhere, the dots in the alpha: luminance and alpha pairs rather than alpha
    // alone, which WebGL's GL emulation draws black.
    uint8_t strip[stripHeight * stripWidth][2];
    for (auto& texel : strip) {
        texel[0] = 255;
        texel[1] = 0;
    }
    for (int frame = 0; frame < frameCount; ++frame)
        for (int dot = 0; dot < dotCount; ++dot)
            if (cursorFrameDots[frame][dot])
                strip[(cellCentre + cursorDotY[dot]) * stripWidth + cellSize * frame + cellCentre + cursorDotX[dot]]
                     [1] = dotAlpha;
    deleteTexture(texture);
    texture = makeTexture(GL_LINEAR, GL_LUMINANCE_ALPHA, stripWidth, stripHeight, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                          strip);
}

void CursorSprite::setPos(int newX, int newY)
{
    x = newX;
    y = newY;
}

void CursorSprite::draw(const Geometry& geometry)
{
    if (texture != noTexture) {
        const float zoomX = geometry.zoomX, zoomY = geometry.zoomY;
        glColor4f(1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        const int left = corner(x, -halfSize * zoomX), right = corner(x, halfSize * zoomX);
        const int top = corner(y, -halfSize * zoomY), bottom = corner(y, halfSize * zoomY);
        const float u0 = animFrame * frameWidthU, u1 = (animFrame + 1) * frameWidthU;
        drawQuad(left, top, right - left, bottom - top, u0, 0, u1, 1);
    }
    // Counted in draws, not time: the reticle stands still while the game hides it.
    if (++animTick == drawsPerFrame) {
        animTick = 0;
        animFrame = (animFrame + 1) % frameCount;
    }
}
