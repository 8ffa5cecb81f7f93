// palette.cpp: the colour themes and the building of the 256-colour palette from one of them.
// Components are 0..63 throughout, the range the host expects; nothing here is drawn.
#include "palette.h"

#include <cctype>
#include <cstring>

namespace {

// Channels are signed ints so that mix can work with negative differences; put narrows them to
// bytes.
struct Rgb {
    int r, g, b;
};

// The themes table fills these fields by position, so a changed order here needs the same change
// in each row, or colours trade places without a compile error.
struct Theme {
    const char* name;
    Rgb skyTop, skyBottom;
    Rgb ridge, deep;  // ground: its lit ridge and its darkest depth
    Rgb text, shadow, accent, warn, meterBack, post;
    Rgb hues[3];           // the three wisp and beam colours at full strength
    Rgb auroraA, auroraB;  // the two colours the aurora ramp runs between
};

// A row's place is its theme number. Names stay in lower case because findTheme lowers only the
// name it is given.
constexpr Theme themes[themeCount] = {
    {"dusk",
     {4, 2, 14},
     {40, 14, 22},
     {14, 8, 16},
     {3, 1, 5},
     {60, 58, 52},
     {2, 1, 4},
     {63, 44, 12},
     {63, 16, 10},
     {12, 8, 16},
     {24, 18, 20},
     {{63, 24, 14}, {20, 58, 24}, {18, 36, 63}},
     {8, 50, 34},
     {40, 16, 54}},
    {"tide",
     {0, 4, 12},
     {4, 30, 40},
     {6, 16, 18},
     {0, 3, 5},
     {54, 62, 63},
     {0, 2, 5},
     {20, 63, 54},
     {63, 28, 20},
     {4, 12, 18},
     {16, 24, 28},
     {{63, 38, 20}, {30, 63, 40}, {40, 30, 63}},
     {10, 40, 63},
     {2, 60, 44}},
    {"ember",
     {10, 1, 1},
     {46, 20, 4},
     {18, 6, 2},
     {4, 1, 0},
     {63, 56, 44},
     {5, 1, 0},
     {63, 60, 20},
     {63, 63, 63},
     {16, 5, 2},
     {30, 16, 8},
     {{63, 18, 44}, {40, 63, 10}, {20, 48, 63}},
     {63, 36, 4},
     {50, 8, 20}},
};

// Gives a at amount 0 and b when amount equals of, which must not be 0. From 4 to 40 in 23 parts,
// amount 1 gives 4 + 36 * 1 / 23 = 5.
Rgb mix(Rgb a, Rgb b, int amount, int of) {
    return {a.r + (b.r - a.r) * amount / of, a.g + (b.g - a.g) * amount / of, a.b + (b.b - a.b) * amount / of};
}

void put(uint8_t* palette, int index, Rgb colour, int brightness) {
    const int channels[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) {
        // Multiplied before the division to keep precision: 63 at brightness 102 is 6426 / 256 =
        // 25.
        int value = channels[c] * brightness / fullBrightness;
        value = value < 0 ? 0 : (value > 63 ? 63 : value);
        palette[index * 3 + c] = static_cast<uint8_t>(value);
    }
}

// 0..of..0 over one period: the shape of the aurora ramp and of a star's twinkle.
int triangle(int position, int period, int of) {
    // The remainder of a negative position is negative, so the period is added and reduced again:
    // -5 in a period of 24 becomes 19.
    const int p = ((position % period) + period) % period;
    const int half = period / 2;
    return (p < half ? p : period - p) * of / half;
}

void putHues(uint8_t* palette, const Theme& theme, int brightness) {
    constexpr Rgb white{63, 63, 63};
    constexpr Rgb black{0, 0, 0};
    for (int h = 0; h < 3; ++h) {
        // Shades 0..5 climb from near black to the hue, 6 and 7 burn towards white.
        for (int shade = 0; shade < Ink::hueShades; ++shade) {
            // A hue channel of 24 is 4 at shade 0 and 24 at shade 5, then 37 and 50, since white
            // is approached by thirds and not reached.
            const Rgb colour = shade <= 5 ? mix(mix(black, theme.hues[h], 1, 5), theme.hues[h], shade, 5)
                                          : mix(theme.hues[h], white, shade - 5, 3);
            put(palette, Ink::hue(h, shade), colour, brightness);
        }
    }
}

void putCycled(uint8_t* palette, const Theme& theme, int brightness, int cycle) {
    for (int i = 0; i < Ink::auroraCount; ++i) {
        const int at = i + cycle;
        const Rgb tint = mix(theme.auroraA, theme.auroraB, triangle(at, Ink::auroraCount * 2, 16), 16);
        // The tint's strength runs from 0 to 12 of 16 and back, so the weakest entry is the plain
        // skyTop colour and the strongest is three quarters tint.
        put(palette, Ink::auroraFirst + i, mix(theme.skyTop, tint, triangle(at, Ink::auroraCount, 12), 16), brightness);
    }
    for (int s = 0; s < Ink::starCount; ++s) {
        // Glow stays within 20 to 63. Each star is 7 positions ahead of the one before: at cycle 0
        // the first has 20, the second 20 + 7 * 43 / 12 = 45.
        const int glow = 20 + triangle(cycle + s * 7, 24, 43);
        put(palette, Ink::starFirst + s, {glow, glow, glow - 4}, brightness);
    }
}

}  // namespace

const char* themeName(int theme) {
    return themes[theme].name;
}

int findTheme(const char* name) {
    for (int t = 0; t < themeCount; ++t) {
        const char* a = themes[t].name;
        const char* b = name;
        // A NUL in b matches no letter of a, so a shorter name ends the loop before b runs past
        // its end.
        while (*a && std::tolower(static_cast<unsigned char>(*b)) == *a) {
            ++a;
            ++b;
        }
        if (*a == 0 && *b == 0) {
            return t;
        }
    }
    return -1;
}

void buildPalette(int theme, int brightness, int cycle, uint8_t* palette) {
    const Theme& t = themes[theme];
    // Index 0 and the gaps between the ranges, such as 25 and 38 to 47, are written by nothing
    // below and stay black.
    std::memset(palette, 0, paletteBytes);
    for (int i = 0; i < Ink::skyCount; ++i) {
        put(palette, Ink::skyFirst + i, mix(t.skyTop, t.skyBottom, i, Ink::skyCount - 1), brightness);
    }
    for (int i = 0; i < Ink::groundCount; ++i) {
        put(palette, Ink::groundFirst + i, mix(t.ridge, t.deep, i, Ink::groundCount - 1), brightness);
    }
    // Same order as the consecutive indices Ink::text to Ink::post, 32 to 37.
    const Rgb singles[] = {t.text, t.shadow, t.accent, t.warn, t.meterBack, t.post};
    for (int i = 0; i < 6; ++i) {
        put(palette, Ink::text + i, singles[i], brightness);
    }
    putHues(palette, t, brightness);
    putCycled(palette, t, brightness, cycle);
}
