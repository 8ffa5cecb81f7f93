// host_state.h: the host's file-scope state, defined in host_state.cpp.
//
// Only main writes these; input translation reads scaleX and scaleY while it maps pointer
// motion, and showErrorBox reads errorText at process exit.
#ifndef TESSIVAL_HOST_STATE_H
#define TESSIVAL_HOST_STATE_H

#include <stdint.h>

#include "host/game_stub.h"

extern int32_t windowWidth;   // window pixels
extern int32_t windowHeight;
extern float scaleX;          // game pixels per window pixel: game width / windowWidth
extern float scaleY;          // game height / windowHeight
extern char errorText[errorTextSize]; // the game's message, shown at exit; the host never writes it

// The exit handler: shows errorText in a message box when it is not empty.
void showErrorBox();

#endif
