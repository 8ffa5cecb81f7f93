// error_box.h: the message box with the game's error text, shown as the process ends.
//
// Owns the buffer the game writes its text into; the host hands it to init and never writes
// it. showErrorBox is the exit handler that shows it.
#ifndef TESSIVAL_ERROR_BOX_H
#define TESSIVAL_ERROR_BOX_H

#include "tessival/game_stub.h"

extern char errorText[errorTextSize];  // the game's message, shown at exit

// Shows the text of an error buffer of errorTextSize bytes in the box titled "Tessival", or
// nothing when its first byte is 0. The game may have filled the buffer without a NUL, so no
// byte past its end is read.
void showErrorText(const char* buffer);
// The exit handler: shows errorText in a message box when it is not empty.
void showErrorBox();

#endif
