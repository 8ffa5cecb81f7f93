// screen.h: everything the host draws with OpenGL, owned in one place.
//
// Screen holds the game's frame as a texture (ScreenTexture), the cursor sprite, the sharp
// filter's texture and what the GL implementation was found to allow. The host calls probe
// once the first context exists, buildTextures before the first frame, upload and draw every
// frame (and readPicture after draw, for a shot of what is shown), rebuildAfterModeChange
// after each change of video mode, and release before the context goes. It does not set
// video modes, swap buffers, or decide where the picture goes (the geometry does).
#ifndef TESSIVAL_SCREEN_H
#define TESSIVAL_SCREEN_H

#include <stdint.h>

#include <vector>

#include "render/cursor_sprite.h"
#include "render/geometry.h"
#include "render/gl_texture.h"
#include "render/picture_filter.h"
#include "render/picture_modes.h"

struct VideoInfo;

// What the current GL implementation allows, as probe read it.
struct ScreenCaps {
    bool npot = false;           // textures of any size (GL_ARB_texture_non_power_of_two)
    int32_t maxTextureSize = 0;  // GL_MAX_TEXTURE_SIZE
    Size maxViewport{0, 0};      // GL_MAX_VIEWPORT_DIMS; 0 x 0 for no known limit
};

// How much of the GL state a change of video mode may have taken with it.
enum class ContextChange {
    resized,   // same context, new size: only what depends on the size is made again
    maybeNew,  // the context may be a new one: every texture is made again
};

struct Screen {
    ScreenTexture frame;
    CursorSprite cursor;
    SharpTexture sharp;
    ScreenCaps caps;
    bool dimmed = false;  // the picture at half brightness: the game is paused

    // Reads the limits of the current context; touches no texture.
    void probe();
    // Makes the textures that do not wait for the frame (the cursor's); the frame's own is
    // made by the first upload.
    void buildTextures();
    // Converts the palette when the game flagged it (and clears the flag), then sends the
    // frame's changed bands.
    void upload(const VideoInfo& video);
    // The whole window: bars cleared, the picture drawn with the filter, and the cursor on
    // top when the game shows it. The sprite is kept inside the picture first, so a smaller
    // window or a moved picture never leaves it outside.
    void draw(const Geometry& geometry, FilterMode filter, bool cursorVisible);
    // The picture rectangle of the window just drawn, read from the back buffer before the
    // swap: 8-bit RGB rows, top first, geometry.picture's size. What the player sees there,
    // the cursor included when it was drawn; the bars are left out.
    std::vector<uint8_t> readPicture(const Geometry& geometry) const;
    // Puts the cursor's hotspot at a window position.
    void moveCursor(Point at);
    void rebuildAfterModeChange(ContextChange change);
    // Deletes every texture; the next upload sends the whole frame again.
    void release();
};

#endif
