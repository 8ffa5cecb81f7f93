// display_mode.cpp: SDL video modes for the window and fullscreen, and the geometry they give.
//
// Only SDL_SetVideoMode changes the mode, and only here. The result of each call is checked:
// a refused mode is reported and the previous one set again, so the game keeps running.
#include "host/display_mode.h"

#include "SDL.h"

#include "host/log.h"
#include "tessival/game_stub.h"

namespace {

constexpr Uint32 windowFlags = SDL_OPENGL | SDL_RESIZABLE;
constexpr Uint32 fullscreenFlags = SDL_OPENGL | SDL_FULLSCREEN;

bool known(Size size)
{
    return size.width > 0 && size.height > 0;
}

bool same(Size a, Size b)
{
    return a.width == b.width && a.height == b.height;
}

// A viewport larger than the GL limit makes drivers fail (llvmpipe: out of memory, then a
// crash), so the window never grows past it.
Size withinViewport(const Display& display, Size size)
{
    if (display.maxViewport.width > 0 && size.width > display.maxViewport.width)
        size.width = display.maxViewport.width;
    if (display.maxViewport.height > 0 && size.height > display.maxViewport.height)
        size.height = display.maxViewport.height;
    return size;
}

Size wantedSize(const Display& display)
{
    if (display.fullscreen && known(display.desktop))
        return withinViewport(display, display.desktop);
    return display.windowed;
}

void updateGeometry(Display& display)
{
    display.geometry = makeGeometry(display.scale, wantedSize(display), display.frame, display.shape);
}

bool setMode(Size size, bool fullscreen)
{
    return SDL_SetVideoMode(size.width, size.height, 0, fullscreen ? fullscreenFlags : windowFlags) != nullptr;
}

const char* modeName(bool fullscreen)
{
    return fullscreen ? "fullscreen" : "window";
}

void noteShown(Display& display)
{
    display.shownSize = wantedSize(display);
    display.shownFullscreen = display.fullscreen;
    display.resizeNoted = false;
    display.resizeAtOnce = false;
}

}  // namespace

Size openingSize(int frameWidth)
{
    return Size{openingWindowWidth(frameWidth), openingWindowHeight(frameWidth)};
}

bool openDisplay(Display& display, ScaleMode scale, bool fullscreen, Size frame, Size page)
{
    display = Display{};
    display.scale = scale;
    display.frame = frame;
    display.shape = openingSize(frame.width);
    // Before the first mode, SDL reports the desktop's own size here.
    if (const SDL_VideoInfo* info = SDL_GetVideoInfo())
        display.desktop = Size{info->current_w, info->current_h};
    display.windowed = known(page) ? page : display.shape;
    if (!known(page) && known(display.desktop) &&
        (display.shape.width > display.desktop.width || display.shape.height > display.desktop.height))
        display.windowed = fitShape(display.shape, display.desktop);
    display.fullscreen = fullscreen;
    if (fullscreen && !setMode(wantedSize(display), true)) {
        const Size size = wantedSize(display);
        logLine("cannot switch to fullscreen at %dx%d, opening a window instead: %s", size.width, size.height,
                SDL_GetError());
        display.fullscreen = false;
    }
    if (!display.fullscreen && !setMode(display.windowed, false))
        return false;
    noteShown(display);
    updateGeometry(display);
    return true;
}

void limitToViewport(Display& display, Size maxViewport)
{
    display.maxViewport = maxViewport;
}

void requestResize(Display& display, int w, int h)
{
    if (w < 1 || h < 1 || display.fullscreen)
        return;
    display.windowed = withinViewport(display, Size{w, h});
    const uint32_t now = SDL_GetTicks();
    if (!display.resizedBefore || now - display.lastResizeAt >= resizeSettleMs)
        display.resizeAtOnce = true;
    display.resizedBefore = true;
    display.lastResizeAt = now;
    display.resizeNoted = true;
    updateGeometry(display);
}

void requestFullscreenToggle(Display& display)
{
    display.fullscreen = !display.fullscreen;
    updateGeometry(display);
}

ModeChange applyDisplayMode(Display& display)
{
    const Size wanted = wantedSize(display);
    const bool flagsChange = display.fullscreen != display.shownFullscreen;
    if (!flagsChange && !display.resizeNoted && same(wanted, display.shownSize))
        return ModeChange::none;
    const bool settling = SDL_GetTicks() - display.lastResizeAt < resizeSettleMs;
    if (!flagsChange && display.resizeNoted && !display.resizeAtOnce && settling)
        return ModeChange::none;
    if (setMode(wanted, display.fullscreen)) {
        noteShown(display);
        return flagsChange ? ModeChange::newMode : ModeChange::resized;
    }
    logLine("the system refused the %s mode at %dx%d, keeping the %s at %dx%d: %s", modeName(display.fullscreen),
            wanted.width, wanted.height, modeName(display.shownFullscreen), display.shownSize.width,
            display.shownSize.height, SDL_GetError());
    // A failed SDL_SetVideoMode may already have taken the old mode down, so it is set again.
    display.fullscreen = display.shownFullscreen;
    if (!display.fullscreen)
        display.windowed = display.shownSize;
    display.resizeNoted = false;
    display.resizeAtOnce = false;
    updateGeometry(display);
    return setMode(display.shownSize, display.shownFullscreen) ? ModeChange::newMode : ModeChange::noWindow;
}
