// options.cpp: reads the two option slots of the game's arguments and words the message for
// anything it does not understand. It never prints; the host shows the message.
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "palette.h"

namespace {

constexpr const char* usage = "Tessival takes: --demo SECONDS (1 to 3600), --theme dusk|tide|ember.";

bool isAbsent(const char* arg) {
    return arg == nullptr || std::strcmp(arg, ".") == 0;
}

bool parseSeconds(const char* text, int& seconds) {
    if (text == nullptr || *text == 0) {
        return false;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != 0 || value < 1 || value > maxDemoSeconds) {
        return false;
    }
    seconds = static_cast<int>(value);
    return true;
}

// Words "OPTION needs WHAT." and names the value it got, if any; always false.
bool refuse(char* error, size_t errorSize, const char* option, const char* needed, const char* value) {
    if (value) {
        std::snprintf(error, errorSize, "%s needs %s, not \"%s\".", option, needed, value);
    } else {
        std::snprintf(error, errorSize, "%s needs %s.", option, needed);
    }
    return false;
}

bool parseSlot(const char* name, const char* value, Options& options, char* error, size_t errorSize) {
    if (isAbsent(name)) {
        if (!isAbsent(value)) {
            std::snprintf(error, errorSize, "Unexpected argument \"%s\". %s", value, usage);
            return false;
        }
        return true;
    }
    if (std::strcmp(name, "--demo") == 0) {
        return parseSeconds(value, options.demoSeconds) ||
               refuse(error, errorSize, name, "a number of seconds from 1 to 3600", value);
    }
    if (std::strcmp(name, "--theme") == 0) {
        options.theme = value ? findTheme(value) : -1;
        options.themeGiven = true;
        return options.theme >= 0 || refuse(error, errorSize, name, "dusk, tide or ember", value);
    }
    std::snprintf(error, errorSize, "Unknown option \"%s\". %s", name, usage);
    return false;
}

}  // namespace

bool parseOptions(int count, const char* const* args, Options& options, char* error, size_t errorSize) {
    options = Options{};
    for (int slot = 0; slot + 1 < count && slot < 4; slot += 2) {
        if (!parseSlot(args[slot], args[slot + 1], options, error, errorSize)) {
            return false;
        }
    }
    // Both slots valid and naming the same option: the second one's value is the one in use.
    if (count >= 4 && !isAbsent(args[0]) && !isAbsent(args[2]) && std::strcmp(args[0], args[2]) == 0) {
        options.warning =
            std::string("Tessival: ") + args[0] + " is given twice; the second one, " + args[3] + ", counts.";
    }
    return true;
}
