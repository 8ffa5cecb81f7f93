// display_name.h: which display the window systems could not be had on, as the environment
// names it, for the line that says there is no display to open the window on.
//
// Plain text from the two variables' values: it opens no connection, so it is tested on
// every system. Only the Linux platform layer asks it.
#ifndef TESSIVAL_DISPLAY_NAME_H
#define TESSIVAL_DISPLAY_NAME_H

#include <string>

// x11 and wayland are DISPLAY and WAYLAND_DISPLAY, null when unset (an empty value counts as
// unset); wayland is read only when sdl2 (SDL 2 behind sdl12-compat also tries Wayland).
// For example "DISPLAY is not set" or "the X display DISPLAY=:5 cannot be opened".
std::string missingDisplay(const char* x11, const char* wayland, bool sdl2);

#endif
