// screen.cpp: the host's GL state and the per-frame draw, in GL 1.1 immediate mode.
#include "render/screen.h"

#include <string.h>

#include "tessival/game_stub.h"

void Screen::probe()
{
    caps.npot = listsNpotExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    caps.maxTextureSize = maxTexture;
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    caps.maxViewport = Size{dims[0], dims[1]};
    frame.npot = caps.npot;
}

void Screen::buildTextures()
{
    cursor.buildTexture();
}

void Screen::upload(const VideoInfo& video)
{
    if (*video.paletteDirty) {
        frame.setPalette(video.palette);
        *video.paletteDirty = 0;
    }
    frame.upload(video.pixels, video.width, video.height);
}

void Screen::draw(const Geometry& geometry, FilterMode filter, bool cursorVisible)
{
    const Size window = geometry.window;
    glEnable(GL_TEXTURE_2D);
    // Classic SDL keeps the old viewport after a resize, so it is set every frame.
    glViewport(0, 0, window.width, window.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window.width, window.height, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Also paints the bars around a picture that does not fill the window.
    glClear(GL_COLOR_BUFFER_BIT);
    if (frame.texture != noTexture) {
        // The texture is modulated by the current colour, so half of it dims the picture.
        if (dimmed)
            glColor4f(0.5f, 0.5f, 0.5f, 1);
        drawPicture(frame, sharp, filter, caps.npot, geometry.picture);
        if (dimmed)
            glColor4f(1, 1, 1, 1);
    }
    moveCursor(clampToPicture(geometry, cursor.x, cursor.y));
    if (cursorVisible) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        cursor.draw(geometry);
    }
}

std::vector<uint8_t> Screen::readPicture(const Geometry& geometry) const
{
    const Rect picture = geometry.picture;
    const size_t row = size_t(picture.width) * 3;
    std::vector<uint8_t> bottomUp(row * size_t(picture.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The read buffer is left as it is: the back buffer of a double-buffered window, and
    // sdl12-compat's framebuffer object refuses GL_BACK by name. GL counts rows from the bottom.
    glReadPixels(picture.x, geometry.window.height - picture.y - picture.height, picture.width, picture.height, GL_RGB,
                 GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rgb(bottomUp.size());
    for (size_t y = 0; y < size_t(picture.height); ++y)
        memcpy(&rgb[y * row], &bottomUp[(size_t(picture.height) - 1 - y) * row], row);
    return rgb;
}

void Screen::moveCursor(Point at)
{
    cursor.setPos(at.x, at.y);
}

// After a change of mode the GL context may be a new one (SDL 1.2 on Windows makes one when
// the flags change), so then every texture is made again and the next upload sends the whole
// frame through the palette it has. Done on every platform, so nothing depends on whether the
// context survived. A resize keeps the context: only the sharp texture, sized by the window,
// goes.
void Screen::rebuildAfterModeChange(ContextChange change)
{
    releaseSharpTexture(sharp);
    if (change == ContextChange::resized)
        return;
    frame.release();
    buildTextures();
}

void Screen::release()
{
    releaseSharpTexture(sharp);
    frame.release();
    deleteTexture(cursor.texture);
}
