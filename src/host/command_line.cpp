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

// These option lines are plain text, not built from optionSpecs: a new or changed option has to be
// edited in both places, and the four arguments named here are gameArguments.
constexpr const char* usageIntro =
    "Usage: tessival [HOST OPTION...] [--] [ARGUMENT...]\n"
    "       tessival --help | -h\n"
    "       tessival --version\n"
    "\n"
    "Plays the game in the game module in a resizable OpenGL window. The host's options come\n"
    "first; the first argument that is not one of them, or \"--\", ends them, and up to four\n"
    "arguments after that are passed to the game unchanged (its own options are listed at the\n"
    "end). --help, -h and --version print and exit without opening a window.\n"
    "\n"
    "Host options:\n"
    "  --record FILE         play, and write the game's input tick by tick to FILE\n"
    "  --replay FILE         feed the game the input recorded in FILE, ignoring live input;\n"
    "                        ends when the recording does\n"
    "  --headless            no window, no sound device, no pause between ticks; with\n"
    "                        --replay, or alone (then the game gets no input)\n"
    "  --wav FILE            with --headless: write the game's sound to FILE (22050 Hz mono)\n"
    "  --frames N            stop after N ticks\n"
    "  --hashes FILE         write one line per tick to FILE: the tick and the XXH3 hash of\n"
    "                        the frame's pixels and palette after it\n"
    "  --expect-hashes FILE  compare each tick's hash with FILE's; status 1 at the first that\n"
    "                        differs\n"
    "  --png-at N FILE       write the frame after tick N to FILE as a PNG\n"
    "  --watch               for module authors: take up each new build of the game module\n"
    "                        while playing (see \"Developing a module\" in the README); with\n"
    "                        --replay, each new build replays the recorded ticks so far first\n"
    "Ticks are counted from 1. Every option is given at most once; an option among the game's\n"
    "arguments is refused, unless \"--\" comes before them.\n"
    "\n";

// The parts that differ between the systems: where the module is looked for, where the
// settings file is, and how a failed assertion ends the process.
#if defined(_WIN32)
constexpr const char* moduleSearch =
    "The game module tessival.dll is looked for in the folder of tessival.exe, then in the\n"
    "system folders. The current folder and PATH are never searched.\n"
    "\n";
// Has no newline at its end because helpText puts it in the middle of a sentence, between
// "Settings file: " and ", with lines".
constexpr const char* settingsFile = "%APPDATA%\\Tessival\\tessival.conf";
// Empty rather than left out, so that helpText can append it on every system without a condition
// of its own.
constexpr const char* libraryPathLine = "";
// Seven characters wide, like the start of each row in exitStatusText, so that assertionText lines
// up in the same column.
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
// Carries its own newline because helpText puts it straight before variablesText, as the first row
// under "Environment:".
constexpr const char* libraryPathLine = "  LD_LIBRARY_PATH       directories searched first for the game module\n";
// A shell reports a process ended by signal 6, SIGABRT, as 128 + 6 = 134.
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

// Rows only: helpText writes the "Environment:" heading and libraryPathLine before them and the
// settings file's sentence right after, so the last row must end in a newline.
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

// Ends without a blank line because the table goes on: helpText adds one more row, made of
// assertionStatus and assertionText.
constexpr const char* exitStatusText =
    "Exit status:\n"
    "  0    the game ended, or its window was closed\n"
    "  1    the game refused its arguments or could not start, the game module could not be\n"
    "       loaded, no window could be opened, a file given to a host option could not be\n"
    "       read or written, or a tick's hash differed from --expect-hashes; a line on\n"
    "       standard error or the game's message box says why\n"
    "  2    the host's options were wrong; a line on standard error says why\n";

// Starts in the middle of a row, after the number from assertionStatus; the second line is
// indented by seven to stay under the first.
constexpr const char* assertionText =
    "a failed assertion: the game's frame is not an even number of pixels wide and a\n"
    "       multiple of 8 high\n";

// The number of arguments the game gets.
constexpr int gameArguments = 4;

// Knows just the options that print an answer. misplacedHostOption needs no others, since
// parseCommandLine refuses the playing options among the game's arguments unless "--" came first.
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

namespace {

// One value for each meaning, not for each spelling: --help and -h share help, which is how
// parseCommandLine finds that they are the same option.
enum class Option { help, version, record, replay, headless, wav, frames, hashes, expectHashes, pngAt, watch };

// What follows an option's name: nothing, a file, a tick count, or a tick count and a file.
enum class Takes { nothing, file, count, countAndFile };

// One row ties a spelling to what takeOption stores for it and to the arguments parseCommandLine
// must find and skip after it.
struct OptionSpec {
    const char* name;
    Option option;
    Takes takes;
    bool playing;  // refused among the game's arguments
};

// A row's position is also its index in parseCommandLine's seen array; beyond that the order is
// free, as findOption compares whole names. A new option needs a row here, a value in Option and a
// case in takeOption.
constexpr OptionSpec optionSpecs[] = {
    {"--help", Option::help, Takes::nothing, false},
    {"-h", Option::help, Takes::nothing, false},
    {"--version", Option::version, Takes::nothing, false},
    {"--record", Option::record, Takes::file, true},
    {"--replay", Option::replay, Takes::file, true},
    {"--headless", Option::headless, Takes::nothing, true},
    {"--wav", Option::wav, Takes::file, true},
    {"--frames", Option::frames, Takes::count, true},
    {"--hashes", Option::hashes, Takes::file, true},
    {"--expect-hashes", Option::expectHashes, Takes::file, true},
    {"--png-at", Option::pngAt, Takes::countAndFile, true},
    {"--watch", Option::watch, Takes::nothing, true},
};

// Matches the whole argument, so "--frames=5" is no host option and ends them like any other
// unknown word. The result points into optionSpecs, and parseCommandLine relies on that when it
// subtracts the table's start to get the row.
const OptionSpec* findOption(const char* arg)
{
    for (const OptionSpec& spec : optionSpecs) {
        if (strcmp(spec.name, arg) == 0)
            return &spec;
    }
    return nullptr;
}

// A whole number from 1 to maxTickOption, digits only; 0 for anything else.
long tickCount(const char* text)
{
    long value = 0;
    if (*text == '\0')
        return 0;
    for (const char* c = text; *c; ++c) {
        // Signs, spaces and units are refused as well: "+5", " 5" and "5s" all give 0.
        if (*c < '0' || *c > '9')
            return 0;
        value = value * 10 + (*c - '0');
        if (value > maxTickOption)
            return 0;
    }
    // "0" and "000" arrive here as 0 too, which takeOption reads as a bad count; leading zeros do
    // no other harm, so "007" is 7.
    return value;
}

std::string quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

// Stores what one option says; the error when its value is bad.
std::string takeOption(const OptionSpec& spec, const char* const* values, HostOptions& options)
{
    // parseCommandLine has checked that the values are there before it calls this. For "--png-at
    // 100 shot.png" values[0] is "100" and values[1] is "shot.png"; an option without a file gets
    // "" and never reads values for it.
    const char* file = spec.takes == Takes::file ? values[0] : spec.takes == Takes::countAndFile ? values[1] : "";
    // An empty name has to be refused here: in HostOptions an empty string stands for an option
    // not given, so the option would silently do nothing.
    if ((spec.takes == Takes::file || spec.takes == Takes::countAndFile) && *file == '\0')
        return std::string(spec.name) + " needs a file name, not an empty one";
    long count = 0;
    if (spec.takes == Takes::count || spec.takes == Takes::countAndFile) {
        count = tickCount(values[0]);
        // 0 can serve as the error because no valid count is 0; in HostOptions it means that no
        // count was given.
        if (count == 0)
            return std::string(spec.name) + ": " + quoted(values[0]) + " is not a whole number from 1 to " +
                   std::to_string(maxTickOption);
    }
    switch (spec.option) {
    case Option::help: options.answer = HostOption::Help; break;
    // Shares answer with --help, so when both are on the line the later one is answered.
    case Option::version: options.answer = HostOption::Version; break;
    case Option::record: options.record = file; break;
    case Option::replay: options.replay = file; break;
    case Option::headless: options.headless = true; break;
    case Option::wav: options.wav = file; break;
    case Option::frames: options.frames = count; break;
    case Option::hashes: options.hashes = file; break;
    case Option::expectHashes: options.expectHashes = file; break;
    // Tick and file are set together, so either one tells whether --png-at was given.
    case Option::pngAt:
        options.pngTick = count;
        options.png = file;
        break;
    case Option::watch: options.watch = true; break;
    }
    // The empty string means success, as it does in combinationProblem; the caller tests for
    // exactly that.
    return "";
}

// The number of arguments parseCommandLine demands after the option's name and then steps over.
// Each value of Takes returns inside the switch, so the last return is only there for a value
// outside the enum.
int valueCount(Takes takes)
{
    switch (takes) {
    case Takes::nothing: return 0;
    case Takes::file:
    case Takes::count: return 1;
    case Takes::countAndFile: return 2;
    }
    return 0;
}

// Fills in the message for a missing value, in the words of the usage text: "--png-at needs N
// FILE". The empty name for nothing is not printed, as such an option has no value that could be
// missing.
const char* valueNames(Takes takes)
{
    switch (takes) {
    case Takes::nothing: return "";
    case Takes::file: return "FILE";
    case Takes::count: return "N";
    case Takes::countAndFile: return "N FILE";
    }
    return "";
}

// The options that make no sense together, or alone.
std::string combinationProblem(const HostOptions& o)
{
    // Runs once all options are read, so their order on the line does not matter: "--wav a.wav
    // --headless" is as good as the reverse. The first problem found is the one reported.
    if (!o.record.empty() && !o.replay.empty())
        return "--record and --replay cannot go together";
    if (!o.record.empty() && o.headless)
        return "--record needs a window to play in, not --headless";
    if (o.watch && o.headless)
        return "--watch shows each new build in the window, not with --headless";
#ifdef __EMSCRIPTEN__
    if (o.watch)
        return "--watch is not available in a browser: the page's files do not change while it runs";
#endif
    if (!o.wav.empty() && !o.headless)
        return "--wav needs --headless (the sound of a windowed run goes to the sound device)";
    // The same file as input and output would be read while it is being replaced.
    const std::string* outputs[] = {&o.record, &o.wav, &o.hashes, &o.png};
    // These two are checked against the outputs but not against each other.
    const std::string* inputs[] = {&o.replay, &o.expectHashes};
    for (const std::string* out : outputs) {
        for (const std::string* in : inputs) {
            // The test for empty is needed because options not given are all empty and would count
            // as the same file. Testing out is enough: an input equal to a non-empty name is not
            // empty either.
            if (!out->empty() && *out == *in)
                return quoted(out->c_str()) + " is given both to read and to write";
        }
        for (const std::string* other : outputs) {
            // Compares addresses first, to skip the entry itself, which would otherwise always
            // match its own name.
            if (other != out && !out->empty() && *out == *other)
                return quoted(out->c_str()) + " is given for two outputs";
        }
    }
    return "";
}

}  // namespace

// Works in two passes. The first takes host options and their values from argv[1] on, up to "--"
// or the first unknown word; the second looks through the rest for playing options that came too
// late. "tessival --frames 5 level1" gives frames 5 and gameStart 3. argv[0] must be the program's
// name, as it is skipped unread.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv)
{
    ParsedCommandLine parsed;
    HostOptions& options = parsed.options;
    // Returns a copy of parsed with whatever options were stored before the problem, so a caller
    // must look at error before it uses options.
    auto refuse = [&parsed](const std::string& why) {
        parsed.error = why;
        return parsed;
    };
    // One flag for each row of optionSpecs, all false at the start.
    bool seen[sizeof optionSpecs / sizeof optionSpecs[0]] = {};
    int i = 1;
    bool ended = false;  // by "--": what follows is the game's whatever it reads like
    for (; i < argc && argv[i]; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ended = true;
            // The break skips the loop's own step, so this one is needed to leave "--" itself out
            // of the game's arguments: "tessival -- --watch" gives gameStart 2.
            ++i;
            break;
        }
        const OptionSpec* spec = findOption(argv[i]);
        if (!spec)
            break;
        // -h and --help are one option.
        const OptionSpec* first = spec->option == Option::help ? findOption("--help") : spec;
        // The difference of the two pointers is the row: 7 for --frames, and 0 for both --help and
        // -h, since first stands for either spelling.
        bool& given = seen[first - optionSpecs];
        if (given)
            return refuse(std::string(spec->name) + " is given twice");
        given = true;
        const int values = valueCount(spec->takes);
        // All values are checked before takeOption reads any of them. A file that has an option's
        // name can still be given with a path, as in "--record ./--headless", because findOption
        // wants an exact match.
        for (int v = 1; v <= values; ++v) {
            // "--record --headless" forgot the file rather than naming one "--headless".
            if (i + v >= argc || !argv[i + v] || findOption(argv[i + v]))
                return refuse(std::string(spec->name) + " needs " + valueNames(spec->takes));
        }
        // Points values at the argument after the option's name, so values[0] is the first value.
        const std::string problem = takeOption(*spec, argv + i + 1, options);
        if (!problem.empty())
            return refuse(problem);
        // Skips the values only; the loop's step skips the name. With --png-at at index 1, i
        // becomes 3 here and 4 for the next round.
        i += values;
    }
    // Equals argc when nothing is left for the game. It must be set before the second pass, which
    // can still refuse the line.
    options.gameStart = i;
    // After "--" the pass is skipped, so the game can be given words that look like host options.
    // Otherwise "tessival level1 --frames 5" is refused, while "tessival level1 --help" goes
    // through because that row's playing is false.
    for (int j = i; !ended && j < argc && argv[j]; ++j) {
        const OptionSpec* spec = findOption(argv[j]);
        if (spec && spec->playing)
            return refuse(std::string(spec->name) + " comes after the game's arguments; the host's options go first");
    }
    // Also the way out for a good line: the problem is then empty, and so is the error. The check
    // covers lines with --help too, so "--help --record a --replay b" is refused, not answered.
    return refuse(combinationProblem(options));
}

// Parses the whole line, so an error anywhere among the options wins over the answer: "--help
// --frames 0" gives None. The reason has to come from parseCommandLine.
HostOption hostOption(int argc, const char* const* argv)
{
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    return parsed.error.empty() ? parsed.options.answer : HostOption::None;
}

std::string extraArgumentsWarning(int count, const char* const* args)
{
    if (count <= gameArguments)
        return {};
    // How many follow the first one left out, which is named by itself. With 7 arguments the fifth
    // is named and 7 - 4 - 1 = 2 come after it; with 5 it stands alone and the sentence takes
    // "is".
    const int after = count - gameArguments - 1;
    return "the game takes four arguments at most; " + quotedArgument(args[gameArguments]) +
           (after == 0 ? std::string() : " and the " + std::to_string(after) + " after it") +
           (after == 0 ? " is" : " are") + " not passed on";
}

std::string misplacedHostOption(int count, const char* const* args)
{
    // Index 0 is left out because an answer option there would have been the host's, unless "--"
    // preceded it. From index 4 on the arguments did not reach the game, so the message would be
    // untrue for them.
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
    // 1.2.68 gives "sdl12-compat 1.2.68" and 1.2.15 gives "classic SDL 1.2.15". Any version other
    // than 1.2 gets the plain "SDL ", so an unexpected library is still reported by its number.
    const bool compat = sdlMajor == 1 && sdlMinor == 2 && sdlPatch >= firstCompatPatch;
    const bool classic = sdlMajor == 1 && sdlMinor == 2 && !compat;
    return std::string("Tessival ") + TESSIVAL_VERSION + "\n" + "SDL: " +
           (compat    ? "sdl12-compat "
            : classic ? "classic SDL "
                      : "SDL ") +
           number + "\n";
}

// Fills exactly one of the two strings on every path, which helpText depends on: it prints missing
// whenever text is empty.
GameUsage readGameUsage()
{
    GameUsage usage;
    void* module = loadModule(moduleFileName);
    if (!module) {
        usage.missing = std::string("cannot load the game module ") + moduleFileName + ": " + moduleError();
        return usage;
    }
    // The symbol may be absent. A null function, a null text and an empty text all leave
    // usage.text empty and so end in the same message below.
    auto gameUsage = reinterpret_cast<GameStubUsageFn>(findSymbol(module, "GameStub_usage"));
    const char* text = gameUsage ? gameUsage() : nullptr;
    // Copied before the module goes: the text lives in it.
    if (text)
        usage.text.assign(text, strnlen(text, maxUsageLength));
    if (usage.text.empty())
        usage.missing = std::string("the game module ") + moduleFileName + " describes no options of its own";
    // gameUsage and text both point into the module, so neither may be used from here on.
    unloadModule(module);
    return usage;
}

// Only joins strings and loads nothing, so it can be called with any GameUsage. The order matters,
// since several pieces continue the line or table that the one before them began.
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
    // Names the same settings as the TESSIVAL_ rows of variablesText, so the two lists have to
    // change together; the game pad's keys are in padText.
    help += ", with lines\nsuch as \"scale = aspect\" for the keys scale, filter, fullscreen, screenshots,\n"
            "screenshot, remember_window, pacing, vsync, pause_when_inactive, mute_when_inactive and\n"
            "volume; each TESSIVAL_ variable overrides its key.\n\n";
    help += exitStatusText;
    help += assertionStatus;
    help += assertionText;
    help += "\nThe game's own options:\n";
    // A module without a usage text does not spoil the help: the host's part is complete by now,
    // and the reason takes the place of the game's.
    if (game.text.empty())
        return help + "  (not available: " + game.missing + ")\n";
    help += game.text;
    // The game's text may or may not end its last line; this keeps the shell's prompt off it
    // without adding a blank line. help is never empty here, so back() is valid.
    if (help.back() != '\n')
        help += '\n';
    return help;
}

bool answerHostOption(HostOption option)
{
    std::string text;
    switch (option) {
    // Leaves before anything is written, so the caller can go on to start the game.
    case HostOption::None: return false;
    case HostOption::Help: text = helpText(readGameUsage()); break;
    case HostOption::Version: {
        // Needs no SDL_Init: the linked library reports its own version.
        const SDL_version* linked = SDL_Linked_Version();
        // Uses the library loaded at run time, not the version in the headers the host was built
        // with, so a replaced SDL is reported as what it is.
        text = versionText(linked->major, linked->minor, linked->patch);
        break;
    }
    }
    // Written by length and not as a format string, because the text can hold percent signs, as in
    // "%APPDATA%" or in whatever the module supplies.
    fwrite(text.data(), 1, text.size(), stdout);
    // Pushes the text out of stdio's buffer now, so that it does not depend on how the process
    // ends afterwards.
    fflush(stdout);
    return true;
}
