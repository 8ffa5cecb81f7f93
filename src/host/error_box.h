// error_box.h: the message box with the game's error text, shown as the process ends.
#ifndef TESSIVAL_ERROR_BOX_H
#define TESSIVAL_ERROR_BOX_H

// Shows the text of an error buffer of errorTextSize bytes in the box titled "Tessival", or
// nothing when its first byte is 0. The game may have filled the buffer without a NUL, so no
// byte past its end is read.
void showErrorText(const char* buffer);

#endif
