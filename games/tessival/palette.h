// palette.h: the game's palette layout (which index means what), its colour themes, and the
// palette built from a theme at a given brightness and colour-cycle position. Knows nothing
// of the game's rules or of when the palette changes.
#ifndef TESSIVAL_GAME_PALETTE_H
#define TESSIVAL_GAME_PALETTE_H

#include <cstdint>

// Palette indices the scene is drawn with. 0 stays black in every theme.
namespace Ink {
constexpr uint8_t black = 0;
constexpr uint8_t skyFirst = 1;  // skyCount shades, top of the sky first
constexpr int skyCount = 24;
constexpr uint8_t groundFirst = 26;  // groundCount shades, lightest (the ridge) first
constexpr int groundCount = 4;
constexpr uint8_t text = 32;
constexpr uint8_t shadow = 33;
constexpr uint8_t accent = 34;
constexpr uint8_t warn = 35;
constexpr uint8_t meterBack = 36;
constexpr uint8_t post = 37;
constexpr uint8_t hueFirst = 48;  // hueCount hues of hueShades shades each, darkest first
constexpr int hueShades = 8;
constexpr uint8_t auroraFirst = 80;  // auroraCount entries that rotate: the colour cycling
constexpr int auroraCount = 32;
constexpr uint8_t starFirst = 112;  // starCount twinkling stars, each on its own beat
constexpr int starCount = 4;

constexpr uint8_t hue(int hue, int shade) {
    return static_cast<uint8_t>(hueFirst + hue * hueShades + shade);
}
}  // namespace Ink

constexpr int paletteBytes = 256 * 3;
constexpr int fullBrightness = 256;
constexpr int themeCount = 3;
constexpr int cycleLength = Ink::auroraCount;

const char* themeName(int theme);
// The theme called name (any case), or -1.
int findTheme(const char* name);

// Fills palette (256 x red, green, blue, each 0..63) from theme, scaled by brightness
// (0 black .. fullBrightness as designed), with the aurora ramp rotated by cycle steps and
// the stars twinkling on the same clock.
void buildPalette(int theme, int brightness, int cycle, uint8_t* palette);

#endif
