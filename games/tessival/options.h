// options.h: the game's command-line options, as the host passes them: four strings, the
// first and third "." when absent, the second and fourth null when absent. Two option slots,
// each a name followed by its value:
//   --demo SECONDS   play by itself for SECONDS (1 to 3600), then end
//   --theme NAME     start with the colour theme NAME (dusk, tide or ember)
// Parsing only; what an option does is up to the game.
#ifndef TESSIVAL_GAME_OPTIONS_H
#define TESSIVAL_GAME_OPTIONS_H

#include <cstddef>
#include <string>

struct Options {
    int demoSeconds = 0;  // 0: a person plays
    int theme = 0;
    bool themeGiven = false;  // --theme was there, and wins over the theme kept from last time
    std::string warning;      // for the player, when an option was given twice: the second counts
};

constexpr int maxDemoSeconds = 3600;

// True with options filled in; false with a message for the player in error (at most
// errorSize - 1 characters and a NUL).
bool parseOptions(int count, const char* const* args, Options& options, char* error, size_t errorSize);

#endif
