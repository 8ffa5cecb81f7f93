// pad_settings.cpp: the gamepad and pad_* keys; see pad_settings.h.
#include "host/pad_settings.h"

#include <stdlib.h>

#include "tessival/game_stub.h"

namespace {

struct CodeName {
    const char* name;
    int code;
};
constexpr CodeName codeNames[] = {
    {"mouse_left", MouseLeft},
    {"mouse_right", MouseRight},
    {"escape", KeyEscape},
    {"space", KeySpace},
    {"return", KeyReturn},
    {"p", KeyP},
    {"m", KeyM},
    {"none", noPadCode},
};

// The default map, for the button numbers SDL 1.2 gives an Xbox-style pad. They agree on
// 0 to 7 on both systems:
//   number  button              Linux (evdev and joydev order)  Windows (winmm, DirectInput's order)
//   0       south (A)           A                               button 1: A
//   1       east (B)            B                               button 2: B
//   2       west (X)            X                               button 3: X
//   3       north (Y)           Y                               button 4: Y
//   4       left shoulder (LB)  LB                              button 5: LB
//   5       right shoulder (RB) RB                              button 6: RB
//   6       back / select       Back                            button 7: Back
//   7       start               Start                           button 8: Start
//   8 ...   unmapped            Guide, left and right stick     left and right stick presses
// The axes: 0 and 1 are the left stick on both; Linux gives each trigger an axis of its own
// (2 and 5, resting at -32768), Windows one axis for both (2, resting at 0). Triggers give
// nothing unless pad_axis_N maps them. The d-pad is hat 0 on both.
constexpr int defaultButtons[] = {MouseLeft, MouseRight, KeySpace, KeyP, KeyM, MouseRight, KeyEscape, KeyReturn};

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string codeChoices()
{
    std::string choices;
    for (const CodeName& entry : codeNames)
        choices += (choices.empty() ? "" : ", ") + std::string(entry.name);
    return choices;
}

bool findCode(const std::string& value, int& code)
{
    const std::string lower = lowerCase(value);
    for (const CodeName& entry : codeNames) {
        if (lower == entry.name) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

// A whole decimal number, nothing before or after it.
bool readNumber(const std::string& text, double& number)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    number = strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && number == number;  // NaN is no number
}

// A whole number 0..9999 written in plain digits.
bool readIndex(const std::string& text, int& index)
{
    if (text.empty() || text.size() > 4)
        return false;
    index = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        index = index * 10 + (c - '0');
    }
    return true;
}

std::string setChoice(PadSettings& pad, const std::string& value)
{
    const std::string lower = lowerCase(value);
    int number = 0;
    if (lower == "auto") {
        pad.choice = PadChoice::automatic;
    } else if (lower == "off") {
        pad.choice = PadChoice::off;
    } else if (readIndex(lower, number) && number >= 1 && number <= 16) {
        pad.choice = PadChoice::numbered;
        pad.number = number;
    } else {
        return quoted(value) + " is not auto, off or a pad's number from 1 to 16";
    }
    return std::string();
}

std::string setSpeed(PadSettings& pad, const std::string& value)
{
    double speed = 0;
    if (!readNumber(value, speed) || speed <= 0 || speed > 20)
        return quoted(value) + " is not a number of frame widths a second above 0 and at most 20";
    pad.speed = speed;
    return std::string();
}

std::string setDeadzone(PadSettings& pad, const std::string& value)
{
    double deadzone = 0;
    const bool percent = !value.empty() && value.back() == '%';
    const bool read = readNumber(percent ? value.substr(0, value.size() - 1) : value, deadzone);
    if (read && percent)
        deadzone /= 100;
    if (!read || deadzone < 0 || deadzone > 0.9)
        return quoted(value) + " is not a share of the stick's travel from 0 to 0.9 (or 0% to 90%)";
    pad.deadzone = deadzone;
    return std::string();
}

// pad_button_N and pad_axis_N.
std::string setNumbered(int* table, int size, const char* what, const std::string& number, const std::string& value)
{
    int index = 0;
    if (!readIndex(number, index) || index >= size)
        return quoted(number) + " is not " + what + " number from 0 to " + std::to_string(size - 1);
    int code = noPadCode;
    if (!findCode(value, code))
        return quoted(value) + " is not one of " + codeChoices();
    table[index] = code;
    return std::string();
}

const std::string buttonPrefix = "pad_button_";
const std::string axisPrefix = "pad_axis_";
const char* const plainKeys[] = {"gamepad", "pad_speed", "pad_deadzone"};

std::string upperCase(std::string text)
{
    for (char& c : text)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return text;
}

}  // namespace

PadSettings::PadSettings()
{
    for (int& code : buttons)
        code = noPadCode;
    for (int& code : axes)
        code = noPadCode;
    for (size_t i = 0; i < sizeof defaultButtons / sizeof defaultButtons[0]; ++i)
        buttons[i] = defaultButtons[i];
}

const char* padCodeName(int code)
{
    for (const CodeName& entry : codeNames) {
        if (entry.code == code)
            return entry.name;
    }
    return "none";
}

bool applyPadSetting(PadSettings& pad, const std::string& key, const std::string& value, std::string* problem)
{
    if (key == "gamepad")
        *problem = setChoice(pad, value);
    else if (key == "pad_speed")
        *problem = setSpeed(pad, value);
    else if (key == "pad_deadzone")
        *problem = setDeadzone(pad, value);
    else if (key.compare(0, buttonPrefix.size(), buttonPrefix) == 0)
        *problem = setNumbered(pad.buttons, maxPadButtons, "a button", key.substr(buttonPrefix.size()), value);
    else if (key.compare(0, axisPrefix.size(), axisPrefix) == 0)
        *problem = setNumbered(pad.axes, maxPadAxes, "an axis", key.substr(axisPrefix.size()), value);
    else
        return false;
    return true;
}

std::vector<std::string> padVariableNames()
{
    std::vector<std::string> names;
    for (const char* key : plainKeys)
        names.push_back("TESSIVAL_" + upperCase(key));
    for (int i = 0; i < maxPadButtons; ++i)
        names.push_back("TESSIVAL_" + upperCase(buttonPrefix) + std::to_string(i));
    for (int i = 0; i < maxPadAxes; ++i)
        names.push_back("TESSIVAL_" + upperCase(axisPrefix) + std::to_string(i));
    return names;
}

bool applyPadVariable(PadSettings& pad, const std::string& variable, const std::string& value, std::string* problem)
{
    const std::string prefix = "TESSIVAL_";
    if (variable.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string key = lowerCase(variable.substr(prefix.size()));
    // Only the exact capitals name the key: TESSIVAL_Pad_Speed is nobody's.
    if ("TESSIVAL_" + upperCase(key) != variable)
        return false;
    return applyPadSetting(pad, key, value, problem);
}
