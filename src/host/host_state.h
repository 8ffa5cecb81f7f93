// host_state.h: the host's file-scope state, defined in host_state.cpp.
//
// The display code (display_mode.cpp) writes geometry whenever the window's size or mode
// changes; input translation reads it while it maps pointer motion, and drawing reads it every
// frame. showErrorBox reads errorText at process exit.
#ifndef TESSIVAL_HOST_STATE_H
#define TESSIVAL_HOST_STATE_H

#include "render/geometry.h"

#include "tessival/game_stub.h"

extern Geometry geometry;              // the window, the frame, and the picture rectangle between them
extern char errorText[errorTextSize];  // the game's message, shown at exit; the host never writes it

// The exit handler: shows errorText in a message box when it is not empty.
void showErrorBox();

#endif
