// window_system_x11.cpp: the game window through Xlib, on the connection SDL gives out.
//
// SDL_GetWMInfo names the X display and the top-level window that SDL made (the one the
// window manager manages and the user resizes), on classic SDL and on sdl12-compat alike. A
// reparenting window manager puts that window into a frame of its own; the position kept is
// the frame's, which is also what a move of the window asks for.
#include "platform/window_system.h"

#include <X11/Xlib.h>

#include "SDL.h"
#include "SDL_syswm.h"

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
    void (*unlock)() = nullptr;

    X11Window()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
            return;
        // Classic SDL draws into a child of the managed window; sdl12-compat has one window
        // and leaves wmwindow empty.
        const Window managed = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
        if (!info.info.x11.display || !managed)
            return;
        // SDL's event thread, where there is one, shares the connection.
        if (info.info.x11.lock_func)
            info.info.x11.lock_func();
        unlock = info.info.x11.unlock_func;
        display = info.info.x11.display;
        window = managed;
    }
    ~X11Window()
    {
        if (display && unlock)
            unlock();
    }
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;
};

// The window's ancestor just below the root: the window manager's frame, or the window
// itself when nothing reparented it.
Window outermost(Display* display, Window window)
{
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

}  // namespace

bool readWindowPlace(WindowPlace& place)
{
    X11Window x11;
    if (!x11.display)
        return false;
    XWindowAttributes inner, outer;
    if (!XGetWindowAttributes(x11.display, x11.window, &inner))
        return false;
    if (!XGetWindowAttributes(x11.display, outermost(x11.display, x11.window), &outer))
        return false;
    place.x = outer.x;
    place.y = outer.y;
    place.width = inner.width;
    place.height = inner.height;
    return true;
}

bool moveWindow(int x, int y)
{
    X11Window x11;
    if (!x11.display)
        return false;
    XMoveWindow(x11.display, x11.window, x, y);
    XFlush(x11.display);
    return true;
}
