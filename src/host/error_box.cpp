// error_box.cpp: the exit handler showErrorBox and the bounded read of the error buffer.
//
// Kept apart from main so that a test can hand it a buffer that ends at a guard page.
#include "host/error_box.h"

#include <string.h>

#include "platform/platform.h"

char errorText[errorTextSize] = {};

void showErrorText(const char* buffer)
{
    if (buffer[0] == 0)
        return;
    showMessageBox(hostTitle, buffer, strnlen(buffer, errorTextSize));
}

void showErrorBox()
{
    showErrorText(errorText);
}
