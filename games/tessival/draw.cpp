// draw.cpp: draws one frame of the game in back-to-front order. Every frame is drawn whole;
// the sky and aurora are fixed shapes whose motion comes from palette cycling alone.
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "font.h"
#include "palette.h"

namespace {

// Paints a frame from the game state without changing that state, each layer going over the ones
// before it. drawScene calls the background painters first, then the lantern, the moving things,
// the score line, the screen of the current phase and last the notice. Motion in the lantern,
// halos and blinking text comes from dividing step counters, so the same state and flags give the
// same picture. Shapes go through the clipped helpers of frame.h, so the painters may reach past
// the edges.
constexpr int starCount = 48;
constexpr int hudHeight = 10;
constexpr int meterX = 236;
constexpr int meterWidth = 80;
constexpr int blinkSteps = 40;

// Rounds to the nearest pixel, halves away from zero: 2.6 gives 3 and -0.5 gives -1. A plain cast
// would cut toward zero and make the waves and moving things lopsided there.
int toInt(float v) {
    return static_cast<int>(std::lround(v));
}

void drawSky(Frame& frame) {
    // Down to the bottom: the ridge of the ground dips below groundY in places.
    for (int y = 0; y < frame.height; ++y) {
        // Rows from 0 to groundY - 1 share out the shades evenly; from groundY down the quotient
        // reaches skyCount, so the minimum holds it at the last sky shade instead of running into
        // other palette entries.
        const int shade = std::min(Ink::skyCount - 1, y * Ink::skyCount / groundY);
        fillRect(frame, 0, y, frame.width, 1, static_cast<uint8_t>(Ink::skyFirst + shade));
    }
}

// Fixed pseudo-random places, the same every frame; their twinkle is in the palette.
void drawStars(Frame& frame) {
    // Starting from the same seed on each call is what keeps the stars still. The multiplication
    // wraps at 32 bits, which is well defined for an unsigned type.
    uint32_t h = 0x9E3779B9u;
    for (int i = 0; i < starCount; ++i) {
        h = h * 1664525u + 1013904223u;
        const int x = static_cast<int>((h >> 8) % frameWidth);
        // Rows 10 to 119, clear of the score line at the top. Drawing the ground later hides any
        // star that falls behind it.
        const int y = hudHeight + static_cast<int>((h >> 20) % 110);
        putPixel(frame, x, y, static_cast<uint8_t>(Ink::starFirst + i % Ink::starCount));
    }
}

// Curtains of light: each column a streak whose index runs along it, so that rotating the
// ramp in the palette makes the light ripple without redrawing anything differently.
void drawAurora(Frame& frame) {
    for (int x = 0; x < frame.width; ++x) {
        const float fx = static_cast<float>(x);
        // The two waves add up to at most 11 either way, so a streak starts between rows 11 and
        // 33, below the score line.
        const int top = 22 + toInt(7.0f * std::sin(fx * 0.029f) + 4.0f * std::sin(fx * 0.071f + 1.3f));
        // The sine is first moved into 0 to 1, so the length stays between 10 and 24 and never
        // turns negative.
        const int length = 10 + toInt(14.0f * (0.5f + 0.5f * std::sin(fx * 0.043f + 0.7f)));
        for (int i = 0; i < length; ++i) {
            // The first three and last four pixels count as ends; in these only every second pixel
            // is set, in a checkerboard with the neighbouring column.
            const bool edge = i < 3 || i >= length - 4;
            if (edge && (x + i) % 2 == 0) {
                continue;  // dithered ends, so the curtain fades into the sky
            }
            // Halving x gives columns in pairs the same index, and adding i steps through the ramp
            // down the streak, wrapping at auroraCount.
            putPixel(frame, x, top + i, static_cast<uint8_t>(Ink::auroraFirst + (x / 2 + i) % Ink::auroraCount));
        }
    }
}

void drawGround(Frame& frame) {
    for (int x = 0; x < frame.width; ++x) {
        const float fx = static_cast<float>(x);
        // The waves reach 2.7 at most, so the ridge lies between groundY - 4 and groundY + 2.
        const int ridge = groundY - 1 + toInt(1.5f * std::sin(fx * 0.09f) + 1.2f * std::sin(fx * 0.23f));
        for (int y = ridge; y < frame.height; ++y) {
            // Each shade is four rows deep, counted from the ridge and not from groundY, so the
            // bands follow its outline; the deepest shade fills the rest.
            const int shade = std::min(Ink::groundCount - 1, (y - ridge) / 4);
            putPixel(frame, x, y, static_cast<uint8_t>(Ink::groundFirst + shade));
        }
    }
}

void drawLantern(const GameState& state, Frame& frame) {
    // The post ends at row groundY + 1, level with the bottom of the foot drawn next. It comes
    // before the discs, which cover its top.
    fillRect(frame, lanternX - 2, lanternY + 6, 4, groundY - lanternY - 4, Ink::post);
    fillRect(frame, lanternX - 6, groundY - 1, 12, 3, Ink::post);
    // Runs from 1 with no light to 7 at maxLight. Multiplying before dividing matters, as light /
    // maxLight alone would be 0 until full.
    const int glow = 1 + state.light * 6 / maxLight;
    // Two beats of 7 and 3 steps make uneven runs of 0 and 1: steps 0 to 2 give 0, 3 to 5 give 1,
    // 6 gives 0, 7 and 8 give 1.
    const int flicker = (state.steps / 7 + state.steps / 3) % 2;
    // The outer disc is two levels dimmer than the core. Both are clamped to 0 to 7, since glow -
    // 2 can be -1 and glow + flicker can be 8; at full light the flicker therefore does not show.
    fillDisc(frame, lanternX, lanternY, 7, Ink::hue(state.hue, std::max(0, glow - 2)));
    fillDisc(frame, lanternX, lanternY, 4, Ink::hue(state.hue, std::min(7, glow + flicker)));
    drawRing(frame, lanternX, lanternY, 7, Ink::post);
    fillRect(frame, lanternX - 3, lanternY - 9, 7, 2, Ink::post);
}

void drawWisp(const GameState& state, const Wisp& w, Frame& frame) {
    float fx, fy;
    wispPosition(w, 0.0f, fx, fy);
    const int x = toInt(fx);
    const int y = toInt(fy);
    const int r = wispRadius(w.size);
    // A soft flickering halo: every other pixel of two rings, the pattern shifting each beat.
    const int beat = state.steps / 8;
    // The two rings lie just outside the body drawn below. The test on d2 keeps a band one pixel
    // wide, and adding beat to the parity swaps the lit and unlit pixels every 8 steps.
    for (int ring = r + 1; ring <= r + 2; ++ring) {
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                const int d2 = dx * dx + dy * dy;
                if (d2 <= ring * ring && d2 > (ring - 1) * (ring - 1) && (dx + dy + beat + ring) % 2 == 0) {
                    putPixel(frame, x + dx, y + dy, Ink::hue(w.hue, ring == r + 1 ? 2 : 1));
                }
            }
        }
    }
    // Three discs from dark to bright give a round look: the middle one is smaller and a pixel
    // higher, the highlight sits up and to the left. With r = 6 the highlight has radius 2 at x -
    // 2, y - 3.
    fillDisc(frame, x, y, r, Ink::hue(w.hue, 2));
    fillDisc(frame, x, y - 1, r - 1, Ink::hue(w.hue, 4));
    fillDisc(frame, x - r / 3, y - r / 2, std::max(0, r / 3), Ink::hue(w.hue, 7));
}

void drawBolts(const GameState& state, Frame& frame) {
    for (const Bolt& b : state.bolts) {
        if (!b.alive) {
            continue;
        }
        const int x = toInt(b.x);
        const int y = toInt(b.y);
        // The tail points back along the velocity, so it needs no stored past positions. The long
        // dim line goes first, and the bright third nearest the head is drawn over it.
        drawLine(frame, x, y, toInt(b.x - b.vx * 3.0f), toInt(b.y - b.vy * 3.0f), Ink::hue(b.hue, 4), 1);
        drawLine(frame, x, y, toInt(b.x - b.vx), toInt(b.y - b.vy), Ink::hue(b.hue, 7), 1);
    }
}

void drawSparks(const GameState& state, Frame& frame) {
    for (const Spark& s : state.sparks) {
        if (s.life > 0) {
            putPixel(frame, toInt(s.x), toInt(s.y), s.colour);
        }
    }
}

void drawAim(const GameState& state, Frame& frame, bool demo) {
    const int x = toInt(state.aimX);
    const int y = toInt(state.aimY);
    // The 4 sets one pixel in four, giving a dotted guide.
    drawLine(frame, lanternX, toInt(launchY), x, y, Ink::hue(state.hue, 3), 4);
    if (demo) {
        drawRing(frame, x, y, 4, Ink::text);
        // Four bars reach from 4 to 7 pixels out on each side, leaving the middle of the sight
        // open.
        fillRect(frame, x - 7, y, 4, 1, Ink::text);
        fillRect(frame, x + 4, y, 4, 1, Ink::text);
        fillRect(frame, x, y - 7, 1, 4, Ink::text);
        fillRect(frame, x, y + 4, 1, 4, Ink::text);
    }
}

void drawHud(const GameState& state, Frame& frame, bool demo) {
    char text[48];
    std::snprintf(text, sizeof text, "SCORE %d", state.score);
    drawShadowText(frame, 4, 2, text, Ink::text, Ink::shadow, 1);
    if (state.chain > 0) {
        std::snprintf(text, sizeof text, "X%d", multiplier(state));
        // Placed after the width of a seven-digit score, so the multiplier does not shift as the
        // score grows.
        drawShadowText(frame, 4 + textWidth("SCORE 0000000", 1), 2, text, Ink::accent, Ink::shadow, 1);
    }
    std::snprintf(text, sizeof text, "LEVEL %d", state.level);
    drawShadowText(frame, 124, 2, text, Ink::text, Ink::shadow, 1);
    // Measuring "LIGHT " with its space leaves a gap of about one character before the meter.
    drawShadowText(frame, meterX - textWidth("LIGHT ", 1), 2, "LIGHT", Ink::text, Ink::shadow, 1);
    fillRect(frame, meterX, 3, meterWidth - 4, 5, Ink::meterBack);
    // Below a third of maxLight the colour alternates every 20 steps: hue for steps 0 to 19,
    // warning for 20 to 39.
    const uint8_t fill = state.light < maxLight / 3 && (state.steps / 20) % 2 ? Ink::warn : Ink::hue(state.hue, 5);
    // At half light the bar is 38 of 76 pixels wide; at 0 the width is 0 and fillRect draws
    // nothing.
    fillRect(frame, meterX, 3, (meterWidth - 4) * state.light / maxLight, 5, fill);

    drawShadowText(frame, 4, groundY + 6, "FLARES", Ink::text, Ink::shadow, 1);
    for (int f = 0; f < state.flares; ++f) {
        // Discs of radius 3 are 7 pixels wide, so a spacing of 9 leaves 2 between them.
        fillDisc(frame, 46 + f * 9, groundY + 9, 3, Ink::hue(state.hue, 6));
    }
    // The corner holds one word, and DEMO wins when the sound is muted as well.
    const char* corner = demo ? "DEMO" : (state.muted ? "MUTED" : nullptr);
    if (corner) {
        drawShadowText(frame, frame.width - 4 - textWidth(corner, 1), groundY + 6, corner, Ink::accent, Ink::shadow, 1);
    }
}

bool blinkOn(const GameState& state) {
    // Shown for phaseSteps 0 to 39, hidden for 40 to 79, and so on.
    return (state.phaseSteps / blinkSteps) % 2 == 0;
}

// What the title tells a beginner, with the mouse and keys or with a pad's buttons (the
// host's default map: A south, B east, X west, Y north, LB and RB the shoulders).
struct TitleText {
    // The second line must stay the one about the hue: drawTitle puts the coloured dots beside
    // lines[1] at a fixed height.
    const char* lines[6];
    const char* start;
    // Used as a format string with one argument, so it must hold exactly one %s.
    const char* themeAndQuit;  // %s: the theme's name
};

constexpr TitleText keyboardTitle = {
    {
        "AIM WITH THE MOUSE, LEFT BUTTON FIRES", "RIGHT BUTTON CHANGES THE LANTERN'S HUE",
        "SPACE: A FLARE POPS ALL WISPS OF YOUR HUE", "YOUR HUE POPS A WISP, A WRONG ONE SPLITS IT",
        "P PAUSES   M MUTES",
        "F11 FULL SCREEN   F12 SCREENSHOT",  // the host's own keys
    },
    "PRESS RETURN TO START",
    "THEME %s (SPACE)   ESC QUITS",
};

constexpr TitleText padTitle = {
    {
        "AIM WITH THE STICK OR D-PAD, A FIRES", "B OR RB CHANGES THE LANTERN'S HUE",
        "X: A FLARE POPS ALL WISPS OF YOUR HUE", "YOUR HUE POPS A WISP, A WRONG ONE SPLITS IT", "Y PAUSES   LB MUTES",
        "F11 FULL SCREEN   F12 SCREENSHOT",  // the host's own keys, on the keyboard
    },
    "PRESS START",
    "THEME %s (X)   BACK QUITS",
};

void drawTitle(const GameState& state, Frame& frame, bool pad) {
    const TitleText& title = pad ? padTitle : keyboardTitle;
    drawCentredText(frame, 30, "TESSIVAL", Ink::accent, Ink::shadow, 4);
    drawCentredText(frame, 66, "KEEP THE LANTERN LIT", Ink::text, Ink::shadow, 1);
    // One line for each thing a beginner must find out; the hues shown beside their line.
    int y = 82;
    for (const char* line : title.lines) {
        drawCentredText(frame, y, line, Ink::text, Ink::shadow, 1);
        y += 10;
    }
    // A centred line ends at half the sum of frame and text width; the dots start 6 pixels beyond.
    // Row 95 is the middle of the 7-pixel glyphs that start at 92.
    const int hueLineEnd = (frame.width + textWidth(title.lines[1], 1)) / 2;
    for (int hue = 0; hue < hueCount; ++hue) {
        fillDisc(frame, hueLineEnd + 6 + hue * 7, 95, 2, Ink::hue(hue, 5));
    }
    if (blinkOn(state)) {
        drawCentredText(frame, 144, title.start, Ink::accent, Ink::shadow, 1);
    }
    char text[48];
    std::snprintf(text, sizeof text, title.themeAndQuit, themeName(state.theme));
    drawCentredText(frame, 157, text, Ink::text, Ink::shadow, 1);
    std::snprintf(text, sizeof text, "BEST %d", state.best);
    drawCentredText(frame, 190, text, Ink::text, Ink::shadow, 1);
}

void drawPaused(Frame& frame) {
    drawCentredText(frame, 66, "PAUSED", Ink::accent, Ink::shadow, 3);
    drawCentredText(frame, 100, "P OR RETURN TO GO ON", Ink::text, Ink::shadow, 1);
    drawCentredText(frame, 112, "ESC QUITS", Ink::text, Ink::shadow, 1);
}

void drawGameOver(const GameState& state, Frame& frame) {
    drawCentredText(frame, 56, "THE LANTERN IS OUT", Ink::warn, Ink::shadow, 2);
    char text[48];
    std::snprintf(text, sizeof text, "SCORE %d", state.score);
    drawCentredText(frame, 84, text, Ink::text, Ink::shadow, 2);
    // The first test keeps a game without points from being praised when the best is 0 too.
    if (state.score > 0 && state.score == state.best) {
        drawCentredText(frame, 106, "A NEW BEST!", Ink::accent, Ink::shadow, 1);
    } else {
        std::snprintf(text, sizeof text, "BEST %d", state.best);
        drawCentredText(frame, 106, text, Ink::text, Ink::shadow, 1);
    }
    // The prompt stays away until gameOverLock steps have passed in this phase, and only then
    // starts to follow the blink.
    if (state.phaseSteps >= gameOverLock && blinkOn(state)) {
        drawCentredText(frame, 128, "RETURN TO PLAY AGAIN", Ink::accent, Ink::shadow, 1);
    }
}

void drawNotice(const GameState& state, Frame& frame) {
    char text[48];
    switch (state.notice) {
    case Notice::Level:
        std::snprintf(text, sizeof text, "LEVEL %d", state.level);
        drawCentredText(frame, 88, text, Ink::accent, Ink::shadow, 2);
        break;
    case Notice::NoFlares:
        drawCentredText(frame, 96, "NO FLARES LEFT", Ink::warn, Ink::shadow, 1);
        break;
    case Notice::Theme:
        // The title already names the theme on a line of its own.
        if (state.phase != Phase::Title) {
            std::snprintf(text, sizeof text, "THEME %s", themeName(state.theme));
            drawCentredText(frame, 150, text, Ink::text, Ink::shadow, 1);
        }
        break;
    case Notice::SplitHint:
        drawCentredText(frame, 96, "A WRONG HUE SPLITS THE WISP", Ink::accent, Ink::shadow, 1);
        drawCentredText(frame, 107, "RIGHT BUTTON: THE NEXT HUE", Ink::text, Ink::shadow, 1);
        break;
    case Notice::None:
        break;
    }
}

}  // namespace

// The order of calls is the depth order: moving any painter earlier lets later ones cover it. The
// score line waits until the title is left, and the aim shows in play only.
void drawScene(const GameState& state, Frame& frame, bool demo, bool pad) {
    drawSky(frame);
    drawStars(frame);
    drawAurora(frame);
    drawGround(frame);
    drawLantern(state, frame);
    for (const Wisp& w : state.wisps) {
        // Slots of wisps that are gone stay in the array and are passed over.
        if (w.alive) {
            drawWisp(state, w, frame);
        }
    }
    drawBolts(state, frame);
    drawSparks(state, frame);
    if (state.phase == Phase::Play) {
        drawAim(state, frame, demo);
    }
    if (state.phase != Phase::Title) {
        drawHud(state, frame, demo);
    }
    switch (state.phase) {
    case Phase::Title:
        drawTitle(state, frame, pad);
        break;
    case Phase::Paused:
        drawPaused(frame);
        break;
    case Phase::GameOver:
        drawGameOver(state, frame);
        break;
    case Phase::Play:
        break;
    }
    drawNotice(state, frame);
}
