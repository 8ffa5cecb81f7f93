// command_line.h: the host's own options, and --help (also -h) and --version answered.
//
// The host's options come first; the first argument that is not one of them, or "--", ends
// them, and the rest are the game's, passed on untouched. A line without host options is the
// game's as a whole. Answering --help or --version opens no window and needs no display: SDL
// is not started, and for --help the game module is loaded only to read its usage text (the
// game object is never created). The parser and the texts are plain functions so they can be
// tested without SDL or a module.
#ifndef TESSIVAL_COMMAND_LINE_H
#define TESSIVAL_COMMAND_LINE_H

#include <string>

enum class HostOption { None, Help, Version };

// A command line the host cannot make sense of ends it with this status, after one line.
constexpr int usageStatus = 2;

// The largest tick count --frames and --png-at take.
constexpr long maxTickOption = 1000000000L;

// What the host options ask for; empty strings and 0 stand for an option not given.
struct HostOptions {
    HostOption answer = HostOption::None;  // --help, -h or --version
    std::string record;                    // --record FILE: the inputs played, written as they come
    std::string replay;                    // --replay FILE: the inputs to feed instead of live ones
    bool headless = false;                 // --headless: no window, no sound device, no pause
    std::string wav;                       // --wav FILE: the sound of a headless run
    long frames = 0;                       // --frames N: stop after N ticks
    std::string hashes;                    // --hashes FILE: one line per tick, its frame's hash
    std::string expectHashes;              // --expect-hashes FILE: compare with these as it goes
    long pngTick = 0;                      // --png-at N FILE: the frame after tick N as a PNG
    std::string png;
    int gameStart = 1;  // the index in argv of the game's first argument (argc when none)
};

struct ParsedCommandLine {
    HostOptions options;
    std::string error;  // why the line is refused, without the "tessival: " prefix; empty when good
};

// Reads the host options at the front of argv. Refused: an option given twice, one without
// its value or with a bad one, options that cannot go together, and one of the host's
// playing options (--record to --png-at) among the game's arguments, where it would reach
// the game unseen; "--" before it passes it to the game. --help, -h and --version there stay
// the game's, as they always were.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// What the command line asks of the host itself (None also for a refused line).
HostOption hostOption(int argc, const char* const* argv);

// The warning (a line after "tessival: ") for the arguments past the four the game gets;
// empty when there are none. args are the game's count arguments, without the program's name.
std::string extraArgumentsWarning(int count, const char* const* args);

// For a game that refused its arguments: the line that says a host option among them, after
// the first, went to the game, because host options come first; empty when there is none.
std::string misplacedHostOption(int count, const char* const* args);

// "Tessival X.Y.Z", then the SDL 1.2 the process runs on, told apart by its linked version.
std::string versionText(int sdlMajor, int sdlMinor, int sdlPatch);

// The game's own part of --help: the module's text, or why there is none.
struct GameUsage {
    std::string text;     // empty when the module gave none
    std::string missing;  // why, when text is empty
};

// Reads GameStub_usage from the game module, found as the host finds it to play.
GameUsage readGameUsage();

// The whole --help text: the host's usage, search order, keys, variables and exit statuses,
// then the game's part.
std::string helpText(const GameUsage& game);

// Prints the answer to --help or --version on standard output and returns true; the host then
// ends with status 0. False for None.
bool answerHostOption(HostOption option);

#endif
