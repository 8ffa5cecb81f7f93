// settings.h: the player's display, pacing and sound choices, from the settings file and TESSIVAL_* variables.
//
// Read once at start-up. The parser is a pure function of the file's text and the variables'
// values, so the rules are tested without touching the user's files; loadSettings does the
// reading and prints the warnings. Nothing here acts on the choices.
#ifndef TESSIVAL_SETTINGS_H
#define TESSIVAL_SETTINGS_H

#include <string>
#include <utility>
#include <vector>

#include "host/pacing.h"
#include "host/pad_settings.h"
#include "render/picture_modes.h"

// What F12 saves: the game's frame at its own size, or the picture as the window shows it.
enum class ScreenshotMode { frame, shown };

struct Settings {
    ScaleMode scale = ScaleMode::stretch;
    FilterMode filter = FilterMode::linear;
    bool fullscreen = false;
    std::string screenshots;  // the folder; loadSettings fills in the default
    PadSettings pad;          // gamepad and the pad_* keys
    ScreenshotMode screenshot = ScreenshotMode::frame;
    bool rememberWindow = true;  // the window's size and place kept from one run to the next
    // The game's clock and sound.
    Pacing pacing = Pacing::steady;
    bool vsync = false;
    bool pauseWhenInactive = false;
    bool muteWhenInactive = false;
    int volume = 100;  // percent, 0 to 100
};

// A variable's name and value, for each TESSIVAL_* variable that is set.
using SettingsVariables = std::vector<std::pair<std::string, std::string>>;

// Applies the file's lines, then the variables, key by key, over the defaults. Each bad line
// or bad variable adds one warning line (without its line break) and changes nothing; the
// screenshots folder stays empty unless the file or a variable names one.
Settings parseSettings(const std::string& fileText, const std::string& filePath, const SettingsVariables& variables,
                       std::vector<std::string>& warnings);

// Reads the settings file and the TESSIVAL_* variables once; prints each warning as one line on stderr.
Settings loadSettings();

#endif
