// window_system_web.cpp: a page has no window system to ask. The canvas's size reaches the
// host as SDL's resize events, and the page, not the host, places the canvas.
#include "platform/window_system.h"

bool readWindowPlace(WindowPlace&)
{
    return false;
}

bool moveWindow(int, int)
{
    return false;
}
