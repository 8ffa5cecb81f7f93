// The display that could not be had, named from DISPLAY and, where SDL 2 also tries Wayland,
// WAYLAND_DISPLAY: an unset variable told apart from one that names a display nobody answers.
#include <gtest/gtest.h>

#include <string>

#include "platform/display_name.h"

namespace {

TEST(MissingDisplay, TellsAnUnsetVariableFromADisplayThatCannotBeOpened)
{
    struct Case {
        const char* x11;
        const char* wayland;
        bool sdl2;
        std::string words;
    } cases[] = {
        {nullptr, nullptr, false, "DISPLAY is not set"},
        {"", nullptr, false, "DISPLAY is not set"},
        {":5000", nullptr, false, "the X display DISPLAY=:5000 cannot be opened"},
        // Classic SDL has no Wayland: the variable is not its business.
        {nullptr, "wayland-0", false, "DISPLAY is not set"},
        {nullptr, nullptr, true, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"", "", true, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {":7", nullptr, true, "the X display DISPLAY=:7 cannot be opened"},
        {nullptr, "wayland-1", true,
         "the Wayland display WAYLAND_DISPLAY=wayland-1 cannot be opened and DISPLAY is not set"},
        {":7", "wayland-1", true,
         "neither the X display DISPLAY=:7 nor the Wayland display WAYLAND_DISPLAY=wayland-1 can be opened"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(missingDisplay(c.x11, c.wayland, c.sdl2), c.words)
            << (c.x11 ? c.x11 : "unset") << " " << (c.wayland ? c.wayland : "unset") << " sdl2 " << c.sdl2;
}

}  // namespace
