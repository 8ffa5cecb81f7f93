// display_mode.cpp: SDL video modes for the window and fullscreen, and the geometry they give.
//
// Only SDL_SetVideoMode changes the mode, and only here. The result of each call is checked:
// a refused mode is reported and the previous one set again, so the game keeps running.
#include "host/display_mode.h"

#include "SDL.h"

#include "host/log.h"
#include "platform/window_system.h"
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

bool setMode(Size size, bool fullscreen, bool vsync)
{
    // Both SDLs read the attribute when they make a context, which a new mode may do. Without
    // vsync nothing is asked, and the driver's own default stays.
#ifdef __EMSCRIPTEN__
    // The browser's SDL has no swap control: its animation frames follow the display.
    (void)vsync;
#else
    if (vsync)
        SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
#endif
    return SDL_SetVideoMode(size.width, size.height, 0, fullscreen ? fullscreenFlags : windowFlags) != nullptr;
}

// The swap waits for the display only when SDL says the driver took the request.
bool swapControlGranted()
{
    int value = 0;
#ifndef __EMSCRIPTEN__
    if (SDL_GL_GetAttribute(SDL_GL_SWAP_CONTROL, &value) == 0 && value > 0)
        return true;
#endif
    logLine("vsync: the driver refused swap control (SDL reports %d); the clock alone paces the game", value);
    return false;
}

const char* modeName(bool fullscreen)
{
    return fullscreen ? "fullscreen" : "window";
}

// The window's size as the window system has it, when it tells. Classic SDL posts no resize
// for a size that matches its surface: after one storm of resizes the last one it did post can
// be a size the user has since left, and a mode set at it would undo the user's last.
bool readRealSize(const Display& display, Size& size)
{
    WindowPlace place;
    if (!readWindowPlace(place) || place.width < 1 || place.height < 1)
        return false;
    size = withinViewport(display, Size{place.width, place.height});
    return true;
}

// Whether a window with its outer corner there would overlap the desktop, as far as it is
// known: a place on a screen no longer there would hide the window.
bool onDesktop(const Display& display, Point place)
{
    if (!known(display.desktop))
        return true;
    return place.x < display.desktop.width && place.y < display.desktop.height &&
           place.x + display.windowed.width > 0 && place.y + display.windowed.height > 0;
}

void noteShown(Display& display)
{
    display.shownSize = wantedSize(display);
    display.shownFullscreen = display.fullscreen;
    display.resizeNoted = false;
}

}  // namespace

Size openingSize(int frameWidth)
{
    return Size{openingWindowWidth(frameWidth), openingWindowHeight(frameWidth)};
}

bool openDisplay(Display& display, ScaleMode scale, bool fullscreen, Size frame, const WindowMemory& remembered,
                 bool vsync, Size page)
{
    display = Display{};
    display.vsync = vsync;
    display.scale = scale;
    display.frame = frame;
    display.shape = openingSize(frame.width);
    // Before the first mode, SDL reports the desktop's own size here.
    if (const SDL_VideoInfo* info = SDL_GetVideoInfo())
        display.desktop = Size{info->current_w, info->current_h};
    display.windowed = known(remembered.size) ? remembered.size : display.shape;
    if (known(page))
        display.windowed = page;
    const bool tooLarge =
        !known(page) && known(display.desktop) &&
        (display.windowed.width > display.desktop.width || display.windowed.height > display.desktop.height);
    if (tooLarge)
        display.windowed = fitShape(display.windowed, display.desktop);
    else if (!known(page) && remembered.placed && onDesktop(display, remembered.place)) {
        display.placeKnown = true;
        display.place = remembered.place;
    }
    display.fullscreen = fullscreen;
    if (fullscreen && !setMode(wantedSize(display), true, display.vsync)) {
        const Size size = wantedSize(display);
        logLine("cannot switch to fullscreen at %dx%d, opening a window instead: %s", size.width, size.height,
                SDL_GetError());
        display.fullscreen = false;
    }
    if (!display.fullscreen && !setMode(display.windowed, false, display.vsync))
        return false;
    display.swapWaits = display.vsync && swapControlGranted();
    if (!display.fullscreen && display.placeKnown)
        moveWindow(display.place.x, display.place.y);
    noteShown(display);
    updateGeometry(display);
    return true;
}

void changeFrame(Display& display, Size frame)
{
    display.frame = frame;
    updateGeometry(display);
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
    display.lastResizeAt = SDL_GetTicks();
    display.resizeNoted = true;
    updateGeometry(display);
}

void requestFullscreenToggle(Display& display)
{
    // Where the window is, read while it still is a window; SDL sets the window again at the
    // screen's corner when it leaves fullscreen.
    WindowPlace place;
    if (!display.fullscreen && !display.shownFullscreen && readWindowPlace(place)) {
        display.placeKnown = true;
        display.place = Point{place.x, place.y};
    }
    display.fullscreen = !display.fullscreen;
    updateGeometry(display);
}

ModeChange applyDisplayMode(Display& display)
{
    const bool settling = SDL_GetTicks() - display.lastResizeAt < resizeSettleMs;
    Size real{0, 0};
    const bool flagsChange = display.fullscreen != display.shownFullscreen;
    if (!flagsChange && !display.resizeNoted && same(wantedSize(display), display.shownSize))
        return ModeChange::none;
    // Even the first resize of a burst waits for the quiet: a mode set while the user's
    // requests still arrive can reach the window system after the last of them, and nothing
    // then brings the user's size back.
    if (!flagsChange && display.resizeNoted && settling)
        return ModeChange::none;
    // Set the size the window has now, which holds every request the user made so far, rather
    // than the last one SDL reported.
    if (!flagsChange && display.resizeNoted && !display.fullscreen && readRealSize(display, real) &&
        !same(real, display.windowed)) {
        display.windowed = real;
        updateGeometry(display);
    }
    const Size wanted = wantedSize(display);
    if (setMode(wanted, display.fullscreen, display.vsync)) {
        if (flagsChange && !display.fullscreen && display.placeKnown)
            moveWindow(display.place.x, display.place.y);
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
    updateGeometry(display);
    return setMode(display.shownSize, display.shownFullscreen, display.vsync) ? ModeChange::newMode
                                                                              : ModeChange::noWindow;
}

WindowMemory windowToRemember(const Display& display)
{
    WindowMemory memory;
    memory.size = display.windowed;
    WindowPlace place;
    if (!display.shownFullscreen && readWindowPlace(place)) {
        memory.placed = true;
        memory.place = Point{place.x, place.y};
    } else if (display.placeKnown) {
        memory.placed = true;
        memory.place = display.place;
    }
    return memory;
}
