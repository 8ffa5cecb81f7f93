// xwin.cpp: two window operations the end-to-end tests need and xdotool lacks.
//
//   xwin close <window id>   asks the window to close, as a user's close button does: a
//                            WM_DELETE_WINDOW client message (xdotool's windowclose destroys
//                            the window instead, which no user can do)
//   xwin type <window id>    prints the window's _NET_WM_WINDOW_TYPE atoms, one a line, or
//                            nothing when it has none (tells a dialog from a game window)
//
// Uses the display named by DISPLAY. Exits 0 on success, 1 on a failure, 2 on bad usage.
// Nothing more: no searching, no waiting.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int badWindow = 0;

int recordError(Display*, XErrorEvent* event)
{
    if (event->error_code == BadWindow)
        badWindow = 1;
    return 0;
}

int sendDelete(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return badWindow ? 1 : 0;
}

int printType(Display* display, Window window)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const int status = XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &actualType, &actualFormat,
                                          &count, &remaining, &data);
    XSync(display, False);
    if (status != Success || badWindow)
        return 1;
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; actualFormat == 32 && i < count; ++i) {
        char* name = XGetAtomName(display, atoms[i]);
        std::printf("%s\n", name ? name : "?");
        XFree(name);
    }
    XFree(data);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "close") != 0 && std::strcmp(argv[1], "type") != 0)) {
        std::fprintf(stderr, "usage: xwin close|type <window id>\n");
        return 2;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xwin: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(recordError);
    const int status = std::strcmp(argv[1], "close") == 0 ? sendDelete(display, window) : printType(display, window);
    if (badWindow)
        std::fprintf(stderr, "xwin: no window %s\n", argv[2]);
    XCloseDisplay(display);
    return status;
}
