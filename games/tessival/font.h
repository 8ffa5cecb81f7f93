// font.h: text in the game's own 5x7 bitmap font, one character every 6 pixels (times the
// scale). Draws into a Frame; knows no colours of its own.
#ifndef TESSIVAL_GAME_FONT_H
#define TESSIVAL_GAME_FONT_H

#include "frame.h"

constexpr int glyphWidth = 5;
constexpr int glyphHeight = 7;
constexpr int glyphAdvance = 6;

// True when c has a glyph of its own (a space counts; lower case maps to upper case).
bool hasGlyph(char c);
// Pixels from the left edge of the first glyph to the right edge of the last.
int textWidth(const char* text, int scale);
void drawText(Frame& frame, int x, int y, const char* text, uint8_t colour, int scale);
// The text over a copy of itself one scaled pixel down and right, so it reads on any sky.
void drawShadowText(Frame& frame, int x, int y, const char* text, uint8_t colour, uint8_t shadow, int scale);
void drawCentredText(Frame& frame, int y, const char* text, uint8_t colour, uint8_t shadow, int scale);

#endif
