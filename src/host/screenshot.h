// screenshot.h: a PNG file of what the game shows, when the player asks for one.
//
// Two kinds: the frame at its own size through its current palette (no scaling, no cursor),
// or the picture as the window shows it, read back by the caller. A file is always new: names
// are tried in turn, each created exclusively, so that two shots in one second, or another
// program's file, are never overwritten. It does not know which key takes a shot, nor how
// the shown picture is read.
#ifndef TESSIVAL_SCREENSHOT_H
#define TESSIVAL_SCREENSHOT_H

#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include <string>
#include <vector>

struct Geometry;
struct Screen;
struct VideoInfo;

// "tessival-YYYYMMDD-HHMMSS.png" for the first attempt, "...-2.png", "-3" and on after it.
std::string screenshotName(const tm& when, int attempt);

// w x h indices through a palette of 256 x (red, green, blue), 0..63 each, as 8-bit RGB rows
// top first; components are widened by repeating their top bits, so 63 is 255.
std::vector<uint8_t> frameToRgb(const uint8_t* pixels, int w, int h, const uint8_t* palette);

// Encodes the frame as a PNG into file, which stays open; false with error when a write or
// the encoder failed.
bool writeFramePng(FILE* file, const uint8_t* pixels, int w, int h, const uint8_t* palette, std::string& error);

struct SavedScreenshot {
    std::string path;   // the file written; empty when none was
    std::string error;  // why not, when none was
};

// Creates the folder when it is missing and writes w x h 8-bit RGB rows, top first, into the
// first free name for `when` there.
SavedScreenshot savePng(const std::string& folder, const tm& when, const std::vector<uint8_t>& rgb, int w, int h);
// The frame through its palette, saved as savePng does.
SavedScreenshot saveScreenshot(const std::string& folder, const tm& when, const uint8_t* pixels, int w, int h,
                               const uint8_t* palette);

// Saves the game's current frame at the present local time and says so: the file's full path
// on standard output, or one line on standard error. The game goes on either way.
void takeScreenshot(const std::string& folder, const VideoInfo& video);
// The same for the picture as the window shows it, its bars left out: called once the frame is
// drawn and before the swap, while the back buffer holds it.
void takeShownScreenshot(const std::string& folder, const Screen& screen, const Geometry& geometry);

#endif
