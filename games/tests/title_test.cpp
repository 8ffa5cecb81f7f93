// The title screen, drawn from a fresh game's state: the lines a new player reads there,
// each found where it is drawn by comparing with the same text drawn alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw.h"
#include "font.h"
#include "palette.h"
#include "rules.h"

namespace {

constexpr int width = 320, height = 200;

// Whether the picture shows text centred at some row, in the title's ink: every pixel the
// text alone lights is lit the same in the picture.
bool showsCentredText(const std::vector<uint8_t>& picture, const char* text) {
    for (int y = 0; y + glyphHeight <= height; ++y) {
        std::vector<uint8_t> alone(width * height, 0);
        Frame frame{alone.data(), width, height};
        drawCentredText(frame, y, text, Ink::text, Ink::shadow, 1);
        bool same = true;
        for (size_t i = 0; i < alone.size() && same; ++i) {
            same = alone[i] != Ink::text || picture[i] == Ink::text;
        }
        if (same) {
            return true;
        }
    }
    return false;
}

TEST(TitleScreen, NamesTheGamesKeysAndTheHostsOwn) {
    const struct {
        bool pad;
        std::vector<const char*> lines;
    } titles[] = {
        {false,
         {"AIM WITH THE MOUSE, LEFT BUTTON FIRES", "P PAUSES   M MUTES", "F11 FULL SCREEN   F12 SCREENSHOT",
          "THEME DUSK (SPACE)   ESC QUITS"}},
        {true,
         {"AIM WITH THE STICK OR D-PAD, A FIRES", "Y PAUSES   LB MUTES", "F11 FULL SCREEN   F12 SCREENSHOT",
          "THEME DUSK (X)   BACK QUITS"}},
    };
    for (const auto& title : titles) {
        GameState state;
        startTitle(state, 1, 0);
        std::vector<uint8_t> picture(width * height, 0);
        Frame frame{picture.data(), width, height};
        drawScene(state, frame, false, title.pad);
        for (const char* line : title.lines) {
            EXPECT_TRUE(showsCentredText(picture, line)) << line;
        }
        EXPECT_FALSE(showsCentredText(picture, "F12 FULL SCREEN")) << "a line that is not there is not found";
    }
}

}  // namespace
