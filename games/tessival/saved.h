// saved.h: what the game keeps between runs (the best score and the last colour theme) in a
// small text file of its own, a version line first:
//     tessival state 1
//     best 1234
//     theme tide
// Turning it into text and back are pure functions; loadSaved and storeSaved reach the disk
// (through disk.h). Never prints: warnings come back as one line for the caller to show.
#ifndef TESSIVAL_GAME_SAVED_H
#define TESSIVAL_GAME_SAVED_H

#include <string>

struct Saved {
    int best = 0;
    int theme = 0;
};

std::string formatSaved(const Saved& saved);
// True with saved filled in from text; false with what is wrong in problem.
bool parseSaved(const std::string& text, Saved& saved, std::string& problem);

// What the file at path holds, or the defaults. A missing file is no warning: a first run.
// A damaged, truncated or foreign one fills warning with one line.
Saved loadSaved(const std::string& path, std::string& warning);
// Replaces the file at path atomically; false with one line in warning when it cannot.
bool storeSaved(const std::string& path, const Saved& saved, std::string& warning);

#endif
