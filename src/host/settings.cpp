// settings.cpp: parses the settings file and the TESSIVAL_* variables into Settings.
//
// A bad line or value never stops the game: it is reported and the value before it stays.
// Whole-line comments only, so that a folder name may hold a '#'. Where the file lives and how
// it is read is the platform's business (user_files.h).
#include "host/settings.h"

#include <stdio.h>

#include "host/log.h"
#include "platform/user_files.h"

namespace {

// The index of each name is the enum's value.
constexpr const char* scaleNames[] = {"stretch", "aspect", "integer", "pixel-perfect"};
constexpr const char* filterNames[] = {"linear", "nearest", "sharp"};
constexpr const char* screenshotNames[] = {"frame", "shown"};
constexpr const char* pacingNames[] = {"steady", "classic"};

struct SwitchName {
    const char* name;
    bool on;
};
constexpr SwitchName switchNames[] = {{"no", false},  {"yes", true}, {"false", false}, {"true", true},
                                      {"off", false}, {"on", true},  {"0", false},     {"1", true}};

std::string lowerCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string quoted(const std::string& text)
{
    return "\"" + shownOnTerminal(text) + "\"";
}

template <size_t N>
std::string notOneOf(const std::string& value, const char* const (&names)[N])
{
    std::string problem = quoted(value) + " is not one of ";
    for (size_t i = 0; i < N; ++i)
        problem += (i ? ", " : "") + std::string(names[i]);
    return problem;
}

// Returns the enum value of a name in the table, or -1.
template <size_t N>
int findName(const std::string& value, const char* const (&names)[N])
{
    const std::string lower = lowerCase(value);
    for (size_t i = 0; i < N; ++i) {
        if (lower == names[i])
            return static_cast<int>(i);
    }
    return -1;
}

// Each setter changes the settings and returns an empty string, or returns what is wrong.
// One for each choice of names: the setting is the name's place in its table.
template <typename Mode, Mode Settings::*field, size_t N, const char* const (&names)[N]>
std::string setChoice(Settings& settings, const std::string& value)
{
    const int found = findName(value, names);
    if (found < 0)
        return notOneOf(value, names);
    settings.*field = static_cast<Mode>(found);
    return std::string();
}

template <bool Settings::*field>
std::string setSwitch(Settings& settings, const std::string& value)
{
    const std::string lower = lowerCase(value);
    for (const SwitchName& name : switchNames) {
        if (lower == name.name) {
            settings.*field = name.on;
            return std::string();
        }
    }
    std::string problem = quoted(value) + " is not one of ";
    for (const SwitchName& name : switchNames)
        problem += (&name == switchNames ? "" : ", ") + std::string(name.name);
    return problem;
}

bool startsAtHome(const std::string& folder)
{
    return folder == "~" || folder.compare(0, 2, "~/") == 0 ||
           (pathSeparator == '\\' && folder.compare(0, 2, "~\\") == 0);
}

std::string setScreenshots(Settings& settings, const std::string& value)
{
    if (value.empty())
        return "no folder given";
    // A relative folder would depend on where the game was started from, which a menu or a
    // file manager chooses.
    if (!startsAtHome(value) && !isAbsolutePath(value))
        return quoted(value) + " is a relative folder: give its full path, or one from your home as ~" +
               std::string(1, pathSeparator) + "...";
    settings.screenshots = value;
    return std::string();
}

// Digits only, so that "-3", "+50", "50%" and "1e2" are refused rather than half read.
std::string setVolume(Settings& settings, const std::string& value)
{
    const bool digits =
        !value.empty() && value.size() <= 3 && value.find_first_not_of("0123456789") == std::string::npos;
    const int volume = digits ? std::stoi(value) : -1;
    if (volume < 0 || volume > 100)
        return quoted(value) + " is not a whole number from 0 to 100";
    settings.volume = volume;
    return std::string();
}

struct Key {
    const char* name;
    const char* variable;
    std::string (*set)(Settings&, const std::string&);
};
constexpr Key keys[] = {
    {"scale", "TESSIVAL_SCALE", setChoice<ScaleMode, &Settings::scale, std::size(scaleNames), scaleNames>},
    {"filter", "TESSIVAL_FILTER", setChoice<FilterMode, &Settings::filter, std::size(filterNames), filterNames>},
    {"fullscreen", "TESSIVAL_FULLSCREEN", setSwitch<&Settings::fullscreen>},
    {"screenshots", "TESSIVAL_SCREENSHOTS", setScreenshots},
    {"screenshot", "TESSIVAL_SCREENSHOT",
     setChoice<ScreenshotMode, &Settings::screenshot, std::size(screenshotNames), screenshotNames>},
    {"remember_window", "TESSIVAL_REMEMBER_WINDOW", setSwitch<&Settings::rememberWindow>},
    {"pacing", "TESSIVAL_PACING", setChoice<Pacing, &Settings::pacing, std::size(pacingNames), pacingNames>},
    {"vsync", "TESSIVAL_VSYNC", setSwitch<&Settings::vsync>},
    {"pause_when_inactive", "TESSIVAL_PAUSE_WHEN_INACTIVE", setSwitch<&Settings::pauseWhenInactive>},
    {"mute_when_inactive", "TESSIVAL_MUTE_WHEN_INACTIVE", setSwitch<&Settings::muteWhenInactive>},
    {"volume", "TESSIVAL_VOLUME", setVolume},
};

const Key* findKey(const std::string& name)
{
    const std::string lower = lowerCase(name);
    for (const Key& key : keys) {
        if (lower == key.name)
            return &key;
    }
    return nullptr;
}

// What is wrong with one line of the file, or an empty string when it applied or says nothing.
std::string applyLine(Settings& settings, const std::string& rawLine)
{
    const std::string line = trimmed(rawLine);
    if (line.empty() || line[0] == '#')
        return std::string();
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return quoted(line) + " is not of the form key = value";
    const std::string name = trimmed(line.substr(0, equals));
    const Key* key = findKey(name);
    std::string padProblem;
    if (!key && applyPadSetting(settings.pad, lowerCase(name), trimmed(line.substr(equals + 1)), &padProblem))
        return padProblem.empty() ? padProblem : lowerCase(name) + ": " + padProblem;
    if (!key)
        return "unknown key " + quoted(name);
    const std::string problem = key->set(settings, trimmed(line.substr(equals + 1)));
    return problem.empty() ? problem : std::string(key->name) + ": " + problem;
}

void applyFile(Settings& settings, const std::string& text, const std::string& path, std::vector<std::string>& warnings)
{
    size_t start = 0;
    // Editors on Windows may begin a UTF-8 file with a byte order mark.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    for (int lineNumber = 1; start <= text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string problem = applyLine(settings, text.substr(start, end - start));
        if (!problem.empty())
            warnings.push_back(shownOnTerminal(path) + ":" + std::to_string(lineNumber) + ": " + problem);
        start = end + 1;
    }
}

void applyVariable(Settings& settings, const std::string& name, const std::string& value,
                   std::vector<std::string>& warnings)
{
    for (const Key& key : keys) {
        if (name != key.variable)
            continue;
        const std::string problem = key.set(settings, value);
        if (!problem.empty())
            warnings.push_back(name + ": " + problem);
        return;
    }
    std::string problem;
    if (applyPadVariable(settings.pad, name, value, &problem) && !problem.empty())
        warnings.push_back(name + ": " + problem);
}

// "~" or "~/..." in a folder the player wrote means their home, as it would in a shell.
std::string expandHome(const std::string& folder)
{
    if (folder.empty() || folder[0] != '~' || (folder.size() > 1 && folder[1] != '/' && folder[1] != '\\'))
        return folder;
    const std::string home = homeFolder();
    return home.empty() ? folder : home + folder.substr(1);
}

}  // namespace

Settings parseSettings(const std::string& fileText, const std::string& filePath, const SettingsVariables& variables,
                       std::vector<std::string>& warnings)
{
    Settings settings;
    applyFile(settings, fileText, filePath, warnings);
    for (const auto& variable : variables)
        applyVariable(settings, variable.first, variable.second, warnings);
    return settings;
}

Settings loadSettings()
{
    std::vector<std::string> warnings;
    std::string text;
    const std::string path = settingsFilePath();
    if (!path.empty()) {
        std::string reason;
        if (readWholeFile(path, text, reason) == FileRead::failed)
            warnings.push_back(shownOnTerminal(path) + ": cannot read the settings: " + reason);
    }
    SettingsVariables variables;
    for (const Key& key : keys) {
        std::string value;
        if (readVariable(key.variable, value))
            variables.emplace_back(key.variable, value);
    }
    for (const std::string& name : padVariableNames()) {
        std::string value;
        if (readVariable(name.c_str(), value))
            variables.emplace_back(name, value);
    }
    Settings settings = parseSettings(text, path, variables, warnings);
    if (settings.screenshots.empty()) {
        settings.screenshots = defaultScreenshotsFolder();
    } else {
        settings.screenshots = expandHome(settings.screenshots);
        if (!isAbsolutePath(settings.screenshots)) {
            warnings.push_back("screenshots: " + quoted(settings.screenshots) +
                               " starts at the home folder, which is not known");
            settings.screenshots.clear();
        }
    }
    for (const std::string& warning : warnings)
        logLine("%s", warning.c_str());
    return settings;
}
