// command_line.h: the host's own options, --help (also -h) and --version.
//
// They count only as the first argument; every other command line belongs to the game and is
// passed on untouched. Answering them opens no window and needs no display: SDL is not
// started, and for --help the game module is loaded only to read its usage text (the game
// object is never created). The texts are built by plain functions so they can be tested
// without SDL or a module.
#ifndef TESSIVAL_COMMAND_LINE_H
#define TESSIVAL_COMMAND_LINE_H

#include <string>

enum class HostOption { None, Help, Version };

// What the first argument asks of the host itself.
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
// ends with status 0. False when the first argument is not one of them.
bool answerHostOption(int argc, const char* const* argv);

#endif
