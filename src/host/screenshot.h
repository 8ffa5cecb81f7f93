// screenshot.h: the game's frame saved as a PNG file when the player asks for one.
//
// The frame at its own size through its current palette, never the scaled picture or the
// cursor. A file is always new: names are tried in turn, each created exclusively, so that
// two shots in one second, or another program's file, are never overwritten. It does not
// know which key takes a shot.
#ifndef TESSIVAL_SCREENSHOT_H
#define TESSIVAL_SCREENSHOT_H

#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

struct VideoInfo;

// "tessival-YYYYMMDD-HHMMSS.png" for the first attempt, "...-2.png", "-3" and on after it.
std::string screenshotName(const tm& when, int attempt);

// w x h indices through a palette of 256 x (red, green, blue), 0..63 each, as 8-bit RGB rows
// top first; components are widened by repeating their top bits, so 63 is 255.
std::vector<uint8_t> frameToRgb(const uint8_t* pixels, int w, int h, const uint8_t* palette);

struct SavedScreenshot {
    std::string path;   // the file written; empty when none was
    std::string error;  // why not, when none was
};

// Creates the folder when it is missing and writes the frame into the first free name for
// `when` there.
SavedScreenshot saveScreenshot(const std::string& folder, const tm& when, const uint8_t* pixels, int w, int h,
                               const uint8_t* palette);

// Saves the game's current frame at the present local time and says so: the file's full path
// on standard output, or one line on standard error. The game goes on either way. Returns the
// file's path, empty when none was written.
std::string takeScreenshot(const std::string& folder, const VideoInfo& video);

#endif
