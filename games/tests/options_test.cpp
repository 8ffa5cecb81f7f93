// Tests of the game's options, as the host passes them, and of the look: the palette's range
// and cycling, the font, and that every screen is drawn in colours the palette defines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw.h"
#include "font.h"
#include "tessival/game_stub.h"
#include "options.h"
#include "palette.h"

namespace {

// One row of the table. `args` is two slots of an option name and its value: "." marks a slot not
// used, and null stands where no value follows. `demoSeconds` and `theme` are compared only in
// rows that must be accepted, `message` only in rows that must be refused.
struct OptionCase {
    const char* args[4];
    bool ok;
    int demoSeconds, theme;
    const char* message;  // part of the error text
};

// The rows cover both slots, so an option has to be read in the second as well as in the first.
// They also pin the edges: 3600 seconds is taken while 0 and 3601 are refused, "5s" is refused
// although it begins with a number, and "TIDE" finds theme 1 whatever its case.
TEST(Options, ReadTheTwoSlotsAndWordWhatTheyRefuse) {
    const OptionCase cases[] = {
        {{".", nullptr, ".", nullptr}, true, 0, 0, ""},
        {{"--demo", "12", ".", nullptr}, true, 12, 0, ""},
        {{"--theme", "TIDE", "--demo", "3600"}, true, 3600, 1, ""},
        {{".", nullptr, "--theme", "ember"}, true, 0, 2, ""},
        {{"--bogus", nullptr, ".", nullptr}, false, 0, 0, "Unknown option \"--bogus\". Tessival takes: --demo"},
        {{"--demo", nullptr, ".", nullptr}, false, 0, 0, "--demo needs a number of seconds from 1 to 3600."},
        {{"--demo", "0", ".", nullptr}, false, 0, 0, "not \"0\""},
        {{"--demo", "5s", ".", nullptr}, false, 0, 0, "not \"5s\""},
        {{"--demo", "3601", ".", nullptr}, false, 0, 0, "not \"3601\""},
        {{"--theme", "pink", ".", nullptr}, false, 0, 0, "--theme needs dusk, tide or ember, not \"pink\"."},
        {{".", "stray", ".", nullptr}, false, 0, 0, "Unexpected argument \"stray\""},
        {{"--demo", "5", "-x", "1"}, false, 0, 0, "Unknown option \"-x\""},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.args[0] ? c.args[0] : "null") << " " << (c.args[1] ? c.args[1] : "null")
                                        << " " << (c.args[2] ? c.args[2] : "null"));
        Options options;
        char error[errorTextSize] = {};
        // A wrong verdict ends the whole test here, so later rows are not tried; the checks below
        // rely on the verdict being the expected one.
        ASSERT_EQ(parseOptions(4, c.args, options, error, sizeof error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(options.demoSeconds, c.demoSeconds);
            EXPECT_EQ(options.theme, c.theme);
            // Both option names are turned into strings, so no row may have null in `args[0]` or
            // `args[2]`; null belongs only in the value places.
            const bool named = std::string(c.args[0]) == "--theme" || std::string(c.args[2]) == "--theme";
            EXPECT_EQ(options.themeGiven, named) << "only --theme wins over the theme kept from last time";
            EXPECT_STREQ(error, "");
        } else {
            // Only a part of the text is searched for, so the wording around it can change without
            // touching the table.
            EXPECT_NE(std::string(error).find(c.message), std::string::npos) << error;
        }
    }
}

// A repeated option is not an error: parsing succeeds and the remark goes to `options.warning`.
// With "--demo 5 --demo 7" the result is 7 seconds. Two different options, or none, must leave the
// warning empty. Here the whole text is compared, not a part of it.
TEST(Options, AnOptionGivenTwiceIsWarnedAboutAndTheSecondCounts) {
    const struct {
        const char* args[4];
        int demoSeconds, theme;
        const char* warning;
    } cases[] = {
        {{"--demo", "5", "--demo", "7"}, 7, 0, "Tessival: --demo is given twice; the second one, 7, counts."},
        {{"--theme", "tide", "--theme", "ember"},
         0,
         2,
         "Tessival: --theme is given twice; the second one, ember, counts."},
        {{"--demo", "5", "--theme", "tide"}, 5, 1, ""},
        {{".", nullptr, ".", nullptr}, 0, 0, ""},
    };
    for (const auto& c : cases) {
        Options options;
        char error[errorTextSize] = {};
        ASSERT_TRUE(parseOptions(4, c.args, options, error, sizeof error)) << error;
        EXPECT_EQ(options.demoSeconds, c.demoSeconds) << c.args[0] << " " << c.args[2];
        EXPECT_EQ(options.theme, c.theme) << c.args[0] << " " << c.args[2];
        EXPECT_EQ(options.warning, c.warning);
    }
}

TEST(Options, MessageFitsTheHostsBufferWhateverTheArgument) {
    const std::string huge(2000, 'x');
    const char* args[4] = {huge.c_str(), nullptr, ".", nullptr};
    // The buffer is larger than the size given to `parseOptions`, and filled with '#', so that the
    // byte just past the allowed range can be looked at afterwards. Its 600 bytes must stay more
    // than `errorTextSize`.
    std::vector<char> error(600, '#');
    Options options;
    ASSERT_FALSE(parseOptions(4, args, options, error.data(), errorTextSize));
    // The 2000-character argument has to be cut: the text fills all but one byte of the allowed
    // size, and that last byte is the terminator this string construction depends on.
    EXPECT_EQ(std::string(error.data()).size(), size_t(errorTextSize - 1));
    EXPECT_EQ(error[errorTextSize], '#') << "nothing written past the buffer";
}

TEST(Palette, StaysInRangeFadesToBlackAndRotatesTheAurora) {
    uint8_t palette[paletteBytes];
    uint8_t next[paletteBytes];
    for (int theme = 0; theme < themeCount; ++theme) {
        // Each step of brightness is checked against the limit of 63 for a colour component. There
        // are three bytes to an entry, hence `i / 3` in the messages; at brightness 0 every byte
        // must be 0.
        for (int brightness = 0; brightness <= fullBrightness; brightness += 32) {
            buildPalette(theme, brightness, 5, palette);
            for (int i = 0; i < paletteBytes; ++i) {
                ASSERT_LE(palette[i], 63) << "theme " << theme << " entry " << i / 3;
                if (brightness == 0) {
                    ASSERT_EQ(palette[i], 0) << "theme " << theme << " entry " << i / 3;
                }
            }
        }
        buildPalette(theme, fullBrightness, 5, palette);
        buildPalette(theme, fullBrightness, 6, next);
        // Between cycle positions 5 and 6 each aurora colour takes over what its right-hand
        // neighbour had. The last one is left out, since the entry after it is no longer part of
        // the aurora.
        for (int i = 0; i + 1 < Ink::auroraCount; ++i) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(next[(Ink::auroraFirst + i) * 3 + c], palette[(Ink::auroraFirst + i + 1) * 3 + c]);
            }
        }
    }
    // The name is matched whole and without regard to case: both a shortened and a lengthened
    // "dusk" give -1.
    EXPECT_EQ(findTheme("Dusk"), 0);
    EXPECT_EQ(findTheme("dus"), -1);
    EXPECT_EQ(findTheme("dusky"), -1);
}

TEST(Font, MeasuresAndClipsText) {
    EXPECT_EQ(textWidth("", 1), 0);
    EXPECT_EQ(textWidth("AB", 1), 11);
    // The scale multiplies the whole width, gaps included: 3 times 11 is 33.
    EXPECT_EQ(textWidth("AB", 3), 33);
    EXPECT_TRUE(hasGlyph('q'));
    EXPECT_FALSE(hasGlyph('~'));
    // A frame inside guard bytes: text hanging over every edge stays inside it.
    std::vector<uint8_t> memory(16 + 40 * 20 + 16, 9);
    // The picture of 40 by 20 takes bytes 16 to 815 of the 832; the 16 on either side keep the
    // value 9 unless something is drawn outside.
    Frame frame{memory.data() + 16, 40, 20};
    for (int i = 0; i < 40 * 20; ++i) {
        frame.pixels[i] = 0;
    }
    // The first text begins left of and above the frame, the second has only 10 columns and 5 rows
    // left before the right and bottom edges, so together they cross all four.
    drawText(frame, -7, -3, "WIDE TEXT", 1, 2);
    drawText(frame, 30, 15, "WIDE TEXT", 1, 2);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(memory[static_cast<size_t>(i)], 9);
        // Counting from the end covers the rear guard: `i` = 0 is byte 831 and `i` = 15 is byte
        // 816.
        EXPECT_EQ(memory[memory.size() - 1 - static_cast<size_t>(i)], 9);
    }
    int lit = 0;
    for (int i = 0; i < 40 * 20; ++i) {
        lit += frame.pixels[i] == 1;
    }
    // Without this, a `drawText` that drew nothing at all would pass the guard checks.
    EXPECT_GT(lit, 20);
}

// Each screen uses only indices that the palette gives a colour, in every theme.
TEST(Draw, EveryScreenIsDrawnInColoursThePaletteDefines) {
    // A single game is carried through title, play, pause and game over, and a copy is kept at
    // each stop. The order matters, because each screen grows out of the state before it.
    GameState state;
    startTitle(state, 11, 0);
    std::vector<GameState> screens;
    for (int step = 0; step < 400; ++step) {
        stepGame(state);
    }
    screens.push_back(state);
    pressReturn(state);
    // A running chain, a wisp and a held trigger are set up so that the play screen has more to
    // draw than an empty sky.
    state.chain = 2;
    state.wisps[0] = {true, 1, 3, 100.0f, 90.0f, 0.2f, 0.0f, 0.0f, 0.0f};
    setTrigger(state, true);
    for (int step = 0; step < 30; ++step) {
        stepGame(state);
    }
    screens.push_back(state);
    pressPause(state);
    screens.push_back(state);
    // With the light gone, resuming and taking one step ends the round, which gives the last
    // screen without waiting for wisps to land.
    state.light = 0;
    pressPause(state);
    stepGame(state);
    screens.push_back(state);
    ASSERT_EQ(screens.back().phase, Phase::GameOver);

    // The buffer is used again for each picture without being cleared, so pixels a scene leaves
    // alone keep the index from the one before and are checked with it.
    std::vector<uint8_t> pixels(frameWidth * frameHeight);
    uint8_t palette[paletteBytes];
    for (int theme = 0; theme < themeCount; ++theme) {
        buildPalette(theme, fullBrightness, 0, palette);
        for (const GameState& screen : screens) {
            for (bool pad : {false, true}) {
                Frame frame{pixels.data(), frameWidth, frameHeight};
                drawScene(screen, frame, false, pad);
                for (uint8_t index : pixels) {
                    const uint8_t* rgb = palette + index * 3;
                    // An entry counts as defined when its three components are not all 0, so a
                    // pixel drawn in pure black fails.
                    ASSERT_NE(rgb[0] + rgb[1] + rgb[2], 0) << "index " << int(index) << " in phase "
                                                           << static_cast<int>(screen.phase) << ", theme " << theme;
                }
            }
        }
    }
}

// With a pad open the title's lines of controls name its buttons; the rest of the picture,
// and every other screen, is the same.
TEST(Draw, TheTitleNamesThePadsButtonsWhenThereIsOne) {
    GameState title;
    startTitle(title, 11, 0);
    // The play screen starts as a copy of the title, and each pair of pictures below differs only
    // in the pad flag, so any differing row comes from that flag.
    GameState play = title;
    pressReturn(play);
    for (const GameState& state : {title, play}) {
        std::vector<uint8_t> keys(frameWidth * frameHeight), pad(frameWidth * frameHeight);
        Frame keysFrame{keys.data(), frameWidth, frameHeight};
        Frame padFrame{pad.data(), frameWidth, frameHeight};
        drawScene(state, keysFrame, false, false);
        drawScene(state, padFrame, false, true);
        int differentRows = 0;
        for (int y = 0; y < frameHeight; ++y) {
            const bool same = std::equal(keys.begin() + y * frameWidth, keys.begin() + (y + 1) * frameWidth,
                                         pad.begin() + y * frameWidth);
            // The lines of controls, the start line and the theme line: rows 80 to 166.
            if (!same && (y < 80 || y > 166 || state.phase != Phase::Title)) {
                // This records the row and goes on, so one run lists every row that differs.
                ADD_FAILURE() << "row " << y << " differs in phase " << static_cast<int>(state.phase);
            }
            differentRows += same ? 0 : 1;
        }
        if (state.phase == Phase::Title) {
            // More than 40 rows must differ, so changing a single line of the text would not be
            // enough.
            EXPECT_GT(differentRows, 40);
        }
    }
}

}  // namespace
