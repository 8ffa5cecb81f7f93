// error_box.cpp: the exit handler showErrorBox and the bounded read of the error buffer.
//
// Kept apart from main so that a test can hand it a buffer that ends at a guard page.
#include "host/error_box.h"

#include <string.h>

#include "tessival/game_stub.h"
#include "host/host_state.h"
#include "platform/platform.h"

void showErrorText(const char* buffer)
{
    if (buffer[0] == 0)
        return;
    showMessageBox("Tessival", buffer, strnlen(buffer, errorTextSize));
}

void showErrorBox()
{
    showErrorText(errorText);
}
