// command_line.cpp: answers --help and --version; see command_line.h.
//
// Everything the host tells a user about itself is in the texts below, in one place, so that
// a change of search order, key, variable or status is made here once.
#include "host/command_line.h"

#include <stdio.h>
#include <string.h>

#include "SDL.h"

#include "host/log.h"
#include "tessival/game_stub.h"
#include "platform/platform.h"

#ifndef TESSIVAL_VERSION
#error "TESSIVAL_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

// sdl12-compat reports 1.2.50 and up; the classic library ended at 1.2.15.
constexpr int firstCompatPatch = 50;

// A module's text is read up to this length, so a missing terminator cannot run on.
constexpr size_t maxUsageLength = usageTextLimit;

constexpr const char* usageIntro =
    "Usage: tessival [ARGUMENT...]\n"
    "       tessival --help | -h\n"
    "       tessival --version\n"
    "\n"
    "Plays the game in the game module in a resizable OpenGL window. Up to four arguments are\n"
    "passed to the game unchanged; its own options are listed at the end. --help, -h and\n"
    "--version count only as the first argument: they print and exit without opening a window.\n"
    "\n";

// The parts that differ between the systems: where the module is looked for, where the
// settings file is, and how a failed assertion ends the process.
#if defined(_WIN32)
constexpr const char* moduleSearch =
    "The game module tessival.dll is looked for in the folder of tessival.exe, then in the\n"
    "system folders. The current folder and PATH are never searched.\n"
    "\n";
constexpr const char* settingsFile = "%APPDATA%\\Tessival\\tessival.conf";
constexpr const char* libraryPathLine = "";
constexpr const char* assertionStatus = "  3    ";
#else
constexpr const char* moduleSearch =
    "The game module tessival.so is looked for in, the first one found winning:\n"
    "  1. the absolute directories in LD_LIBRARY_PATH, in their order (empty and relative\n"
    "     elements are never searched)\n"
    "  2. the directory of the tessival program itself\n"
    "  3. ../lib/tessival beside that directory, for an installed tessival\n"
    "  4. the system's library directories\n"
    "The current directory is never searched.\n"
    "\n";
constexpr const char* settingsFile = "$XDG_CONFIG_HOME/tessival/tessival.conf\n"
                                     "(~/.config/tessival/tessival.conf when XDG_CONFIG_HOME is unset)";
constexpr const char* libraryPathLine = "  LD_LIBRARY_PATH       directories searched first for the game module\n";
constexpr const char* assertionStatus = "  134  ";
#endif

constexpr const char* keysText =
    "Keys the host handles itself (all other keys and the mouse go to the game):\n"
    "  F11, Alt+Return       fullscreen on and off\n"
    "  F12                   save a screenshot as a PNG file in the screenshots folder: the\n"
    "                        game's frame at its own size, or with TESSIVAL_SCREENSHOT=shown\n"
    "                        the picture as you see it, at its size in the window\n"
    "Closing the window ends the game.\n"
    "\n";

// The game pad's part: how it plays, its default map and its keys, together.
constexpr const char* padText =
    "A game pad (the first one found, looked for again every 2 s) moves the pointer with its\n"
    "left stick and its d-pad, and its buttons give the game's keys and mouse buttons:\n"
    "  0 south (A): mouse_left    1 east (B): mouse_right    2 west (X): space\n"
    "  3 north (Y): p             4 left shoulder: m         5 right shoulder: mouse_right\n"
    "  6 back: escape             7 start: return            8 and up: none\n"
    "Its settings keys, each with a TESSIVAL_ variable of its name in capitals:\n"
    "  gamepad = auto | off | N   the first pad found, none, or the Nth (from 1)\n"
    "  pad_speed = WIDTHS         frame widths a second at full tilt (default 0.83)\n"
    "  pad_deadzone = SHARE       of the stick's travel that moves nothing (default 0.15, or 15%)\n"
    "  pad_button_N = NAME        what button N gives (0 to 31)\n"
    "  pad_axis_N = NAME          axis N (0 to 15) as a button past half its travel, for a\n"
    "                             trigger (Linux: 2 left, 5 right; Windows: 2 for both);\n"
    "                             a mapped axis 0 or 1 no longer moves the pointer\n"
    "  NAME: mouse_left, mouse_right, escape, space, return, p, m or none\n"
    "\n";

constexpr const char* variablesText =
    "  SDL_VIDEODRIVER       the SDL video driver (by default the window system's own)\n"
    "  SDL_AUDIODRIVER       the SDL audio driver (dummy: silence)\n"
    "  TESSIVAL_SCALE        stretch, aspect, integer (4:3, whole rows) or pixel-perfect\n"
    "                        (square pixels: this game looks flatter): how the frame fills\n"
    "                        the window\n"
    "  TESSIVAL_FILTER       linear, nearest or sharp: how the frame's pixels are smoothed\n"
    "  TESSIVAL_FULLSCREEN   yes or no: start fullscreen\n"
    "  TESSIVAL_SCREENSHOTS  the screenshots folder (default: Tessival in your Pictures)\n"
    "  TESSIVAL_SCREENSHOT   what F12 saves: frame (the default: the game's frame at its own\n"
    "                        size) or shown (the picture in its shape and size on the\n"
    "                        screen, without the bars, with the cursor if the game shows it)\n"
    "  TESSIVAL_REMEMBER_WINDOW  yes or no: open the window at the size and place it had\n"
    "                        when the game last ended\n"
    "  TESSIVAL_PACING       steady or classic: ticks on a steady 100 a second, or a 10 ms\n"
    "                        pause after each frame as before\n"
    "  TESSIVAL_VSYNC        yes or no: swaps wait for the display (the game keeps 100 ticks)\n"
    "  TESSIVAL_PAUSE_WHEN_INACTIVE  yes or no: pause the game while its window is left\n"
    "  TESSIVAL_MUTE_WHEN_INACTIVE   yes or no: mute it while its window is left\n"
    "  TESSIVAL_VOLUME       0 to 100: the sound's volume in percent (default 100)\n";

constexpr const char* exitStatusText =
    "Exit status:\n"
    "  0    the game ended, or its window was closed\n"
    "  1    the game refused its arguments or could not start, the game module could not be\n"
    "       loaded, or no window could be opened; a line on standard error or the game's\n"
    "       message box says why\n";

constexpr const char* assertionText =
    "a failed assertion: the game's frame is not an even number of pixels wide and a\n"
    "       multiple of 8 high\n";

// The number of arguments the game gets.
constexpr int gameArguments = 4;

HostOption optionNamed(const char* arg)
{
    if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0)
        return HostOption::Help;
    if (strcmp(arg, "--version") == 0)
        return HostOption::Version;
    return HostOption::None;
}

std::string quotedArgument(const char* arg)
{
    return "\"" + shownOnTerminal(arg) + "\"";
}

}  // namespace

HostOption hostOption(int argc, const char* const* argv)
{
    if (argc < 2 || argv[1] == nullptr)
        return HostOption::None;
    return optionNamed(argv[1]);
}

std::string extraArgumentsWarning(int count, const char* const* args)
{
    if (count <= gameArguments)
        return {};
    const int after = count - gameArguments - 1;
    return "the game takes four arguments at most; " + quotedArgument(args[gameArguments]) +
           (after == 0 ? std::string() : " and the " + std::to_string(after) + " after it") +
           (after == 0 ? " is" : " are") + " not passed on";
}

std::string misplacedHostOption(int count, const char* const* args)
{
    for (int i = 1; i < count && i < gameArguments; ++i)
        if (optionNamed(args[i]) != HostOption::None)
            return quotedArgument(args[i]) + " went to the game: the host's options count only before the game's " +
                   "arguments, as in \"tessival " + args[i] + "\"";
    return {};
}

std::string versionText(int sdlMajor, int sdlMinor, int sdlPatch)
{
    const std::string number =
        std::to_string(sdlMajor) + "." + std::to_string(sdlMinor) + "." + std::to_string(sdlPatch);
    const bool compat = sdlMajor == 1 && sdlMinor == 2 && sdlPatch >= firstCompatPatch;
    const bool classic = sdlMajor == 1 && sdlMinor == 2 && !compat;
    return std::string("Tessival ") + TESSIVAL_VERSION + "\n" + "SDL: " +
           (compat    ? "sdl12-compat "
            : classic ? "classic SDL "
                      : "SDL ") +
           number + "\n";
}

GameUsage readGameUsage()
{
    GameUsage usage;
    void* module = loadModule(moduleFileName);
    if (!module) {
        usage.missing = std::string("cannot load the game module ") + moduleFileName + ": " + moduleError();
        return usage;
    }
    auto gameUsage = reinterpret_cast<GameStubUsageFn>(findSymbol(module, "GameStub_usage"));
    const char* text = gameUsage ? gameUsage() : nullptr;
    // Copied before the module goes: the text lives in it.
    if (text)
        usage.text.assign(text, strnlen(text, maxUsageLength));
    if (usage.text.empty())
        usage.missing = std::string("the game module ") + moduleFileName + " describes no options of its own";
    unloadModule(module);
    return usage;
}

std::string helpText(const GameUsage& game)
{
    std::string help = usageIntro;
    help += moduleSearch;
    help += keysText;
    help += padText;
    help += "Environment:\n";
    help += libraryPathLine;
    help += variablesText;
    help += "Settings file: ";
    help += settingsFile;
    help += ", with lines\nsuch as \"scale = aspect\" for the keys scale, filter, fullscreen, screenshots,\n"
            "screenshot, remember_window, pacing, vsync, pause_when_inactive, mute_when_inactive and\n"
            "volume; each TESSIVAL_ variable overrides its key.\n\n";
    help += exitStatusText;
    help += assertionStatus;
    help += assertionText;
    help += "\nThe game's own options:\n";
    if (game.text.empty())
        return help + "  (not available: " + game.missing + ")\n";
    help += game.text;
    if (help.back() != '\n')
        help += '\n';
    return help;
}

bool answerHostOption(int argc, const char* const* argv)
{
    std::string text;
    switch (hostOption(argc, argv)) {
    case HostOption::None: return false;
    case HostOption::Help: text = helpText(readGameUsage()); break;
    case HostOption::Version: {
        // Needs no SDL_Init: the linked library reports its own version.
        const SDL_version* linked = SDL_Linked_Version();
        text = versionText(linked->major, linked->minor, linked->patch);
        break;
    }
    }
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
    return true;
}
