// display_name.cpp: the missing display in words; see display_name.h.
#include "platform/display_name.h"

namespace {

bool isSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::string missingDisplay(const char* x11, const char* wayland, bool sdl2)
{
    const std::string x = isSet(x11) ? std::string("the X display DISPLAY=") + x11 : std::string();
    // Stays empty without sdl2, even when the variable is set.
    const std::string w =
        sdl2 && isSet(wayland) ? std::string("the Wayland display WAYLAND_DISPLAY=") + wayland : std::string();
    if (!sdl2)
        return x.empty() ? "DISPLAY is not set" : x + " cannot be opened";
    if (x.empty() && w.empty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (!x.empty() && !w.empty())
        return "neither " + x + " nor " + w + " can be opened";
    // Exactly one name is set here. With Wayland alone the message adds that DISPLAY is not set;
    // with X alone it says nothing about Wayland.
    return (x.empty() ? w : x) + " cannot be opened" + (x.empty() ? " and DISPLAY is not set" : "");
}
