// window_system_windows.cpp: the game window through the Win32 calls on SDL's window handle.
#include "platform/window_system.h"

#include <windows.h>

#include "SDL.h"
#include "SDL_syswm.h"

namespace {

// Reads and moves the window SDL opened: gameWindow asks SDL for the handle on each call, and both
// functions return false without one.
HWND gameWindow()
{
    SDL_SysWMinfo info;
    // SDL_GetWMInfo checks this version, so it must be filled in first.
    SDL_VERSION(&info.version);
    return SDL_GetWMInfo(&info) > 0 ? info.window : nullptr;
}

}  // namespace

bool readWindowPlace(WindowPlace& place)
{
    const HWND window = gameWindow();
    RECT client, outer;
    if (!window || !GetClientRect(window, &client) || !GetWindowRect(window, &outer))
        return false;
    place.x = outer.left;
    place.y = outer.top;
    place.width = client.right - client.left;
    place.height = client.bottom - client.top;
    return true;
}

bool moveWindow(int x, int y)
{
    const HWND window = gameWindow();
    // SWP_NOSIZE makes Windows ignore the two zeros.
    return window && SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}
