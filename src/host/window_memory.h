// window_memory.h: the window's size and place, kept from one run to the next.
//
// The record is a few "key = value" lines in the host's own state file (user_files.h says
// where). Parsing and formatting are pure functions of the text, so their rules are tested
// apart; loadWindowMemory and saveWindowMemory do the file work and print their one line. It
// does not decide what a remembered size means for the window: display_mode.h does.
#ifndef TESSIVAL_WINDOW_MEMORY_H
#define TESSIVAL_WINDOW_MEMORY_H

#include <string>

#include "render/geometry.h"

struct WindowMemory {
    Size size{0, 0};      // the window's drawing area; 0 x 0 when nothing is remembered
    bool placed = false;  // whether place is known
    Point place{0, 0};    // the outer frame's top-left corner on the screen
};

// "width = W", "height = H" and, when placed, "x = X" and "y = Y", one a line.
std::string formatWindowMemory(const WindowMemory& memory);

// Reads what formatWindowMemory writes: width and height from 1 to 65535, x and y both or
// neither, from -65535 to 65535; spaces around keys and values and CRLF line ends are fine.
// Anything else (an unknown, repeated or missing key, a value that is not a whole number in
// range) makes the record damaged: false, with problem saying why, and memory untouched.
bool parseWindowMemory(const std::string& text, WindowMemory& memory, std::string& problem);

// The remembered window, or nothing (size 0 x 0) when there is no record. A damaged or
// unreadable one is ignored with one line on standard error.
WindowMemory loadWindowMemory();
// Replaces the record whole; one line on standard error when it cannot.
void saveWindowMemory(const WindowMemory& memory);

#endif
