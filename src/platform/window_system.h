// window_system.h: the game window as the window system itself has it.
//
// SDL 1.2 tells of a new window size only through its resize events, and classic SDL posts
// none for a size that matches the surface it last made, so after a fast run of resizes its
// events can leave the host with a size the user has already left. These ask the window
// system directly. Each returns false where it cannot tell (no window, another window
// system); the caller then goes by SDL's events alone. One file per system implements this:
// window_system_x11.cpp, window_system_windows.cpp.
#ifndef TESSIVAL_WINDOW_SYSTEM_H
#define TESSIVAL_WINDOW_SYSTEM_H

struct WindowPlace {
    int x = 0, y = 0;           // the outer frame's top-left corner on the screen
    int width = 0, height = 0;  // the drawing area, window pixels
};

// Where the game window is and how large its drawing area is, right now.
bool readWindowPlace(WindowPlace& place);

// Moves the window's outer frame to x, y on the screen; the window manager may refuse.
bool moveWindow(int x, int y);

#endif
