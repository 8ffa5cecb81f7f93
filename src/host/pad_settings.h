// pad_settings.h: the player's game pad choices, and the default button map.
//
// Pure: the settings parser (settings.cpp) hands every gamepad and pad_* key to
// applyPadSetting, which checks the value and says what is wrong with it; gamepad.cpp acts
// on the result. Code names are the ones --help lists: mouse_left, mouse_right, escape,
// space, return, p, m, and none for a button or axis that gives nothing.
#ifndef TESSIVAL_PAD_SETTINGS_H
#define TESSIVAL_PAD_SETTINGS_H

#include <string>
#include <vector>

// Buttons and axes past these are ignored: SDL numbers them from 0, and no common pad has more.
constexpr int maxPadButtons = 32;
constexpr int maxPadAxes = 16;
constexpr int noPadCode = -1;

enum class PadChoice { automatic, off, numbered };

struct PadSettings {
    PadChoice choice = PadChoice::automatic;
    int number = 1;              // with numbered: the Nth pad SDL counts, from 1
    double speed = 1.0 / 1.2;    // frame widths a second at full deflection
    double deadzone = 0.15;      // of the stick's travel, 0 to 0.9
    int buttons[maxPadButtons];  // an InputCode, or noPadCode
    int axes[maxPadAxes];        // an InputCode past half travel, or noPadCode: ignored
    PadSettings();
};

// The code name of an InputCode ("mouse_left" ...), or "none".
const char* padCodeName(int code);

// True when key (already in lower case) is one of the pad's keys: gamepad, pad_speed,
// pad_deadzone, pad_button_N, pad_axis_N. Then *problem is empty when the value applied, or
// says what is wrong with it and pad is unchanged.
bool applyPadSetting(PadSettings& pad, const std::string& key, const std::string& value, std::string* problem);

// The TESSIVAL_* variables of the pad's keys, each the key in capitals (TESSIVAL_GAMEPAD,
// TESSIVAL_PAD_BUTTON_3 ...), for loadSettings to look up.
std::vector<std::string> padVariableNames();
// As applyPadSetting, for one of those variables.
bool applyPadVariable(PadSettings& pad, const std::string& variable, const std::string& value, std::string* problem);

#endif
