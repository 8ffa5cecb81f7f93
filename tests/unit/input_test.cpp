// input_test.cpp: translateKey, translateButton and translateMotion against a recording game.
//
// Covers the key and button tables (including what must give nothing), the pressed flag, and
// the precision of the motion mapping through scaleX and scaleY. The drain itself (resize and
// quit in the same queue) is the host loop's test.
#include "host/input.h"

#include "call_log.h"
#include "host/game_stub.h"
#include "host/host_state.h"
#include "recording_game.h"
#include "render/cursor_sprite.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// With a cursor watched, each mouseMove line also says where the sprite was when it arrived.
const CursorSprite* watchedCursor = nullptr;

void logWithSprite(const std::vector<std::string>& entry)
{
    std::string line = gameCallLine(entry);
    if (watchedCursor && entry[0] == "mouseMove")
        line += " sprite at " + std::to_string(watchedCursor->x) + "," + std::to_string(watchedCursor->y);
    logCall(line);
}

// The script of a new game whose calls alone fill the call log.
GameScript freshGame()
{
    callLog().clear();
    watchedCursor = nullptr;
    GameScript script;
    script.sink = logWithSprite;
    return script;
}

std::string inputCall(int code, int pressed)
{
    return "game.input(" + std::to_string(code) + "," + std::to_string(pressed) + ")";
}

std::string moveCall(int x, int y)
{
    return "game.mouseMove(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

TEST(TranslateKey, TheFiveKeysGiveTheirCodesWithThePressedFlag)
{
    struct Case {
        int sym;
        int code;
    };
    constexpr Case cases[] = {
        {SDLK_RETURN, KeyReturn}, {SDLK_ESCAPE, KeyEscape}, {SDLK_SPACE, KeySpace}, {SDLK_m, KeyM}, {SDLK_p, KeyP},
    };
    for (const Case& c : cases) {
        RecordingGame game(freshGame());
        translateKey(&game, c.sym, 1);
        translateKey(&game, c.sym, 0);
        EXPECT_THAT(callLog(), ElementsAre(inputCall(c.code, 1), inputCall(c.code, 0))) << "symbol " << c.sym;
    }
}

TEST(TranslateKey, OtherKeysGiveNothing)
{
    // Keypad Enter, upper-case letters (SDL 1.2 never sends them), neighbours of the listed
    // symbols, modifiers, and values that match a listed one only under a mask.
    constexpr int others[] = {
        SDLK_KP_ENTER, 'M',         'P',          SDLK_l,           SDLK_n,       SDLK_o,
        SDLK_q,        SDLK_TAB,    SDLK_LSHIFT,  SDLK_UNKNOWN,     SDLK_DELETE,  SDLK_BACKSPACE,
        SDLK_RETURN + 256, -SDLK_RETURN,
    };
    RecordingGame game(freshGame());
    for (int sym : others) {
        translateKey(&game, sym, 1);
        translateKey(&game, sym, 0);
    }
    EXPECT_THAT(callLog(), IsEmpty());
}

TEST(TranslateButton, LeftAndRightGiveTheirCodesOthersNothing)
{
    struct Case {
        int button;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, {inputCall(MouseLeft, 1), inputCall(MouseLeft, 0)}},
        {SDL_BUTTON_RIGHT, {inputCall(MouseRight, 1), inputCall(MouseRight, 0)}},
        {SDL_BUTTON_MIDDLE, {}},
        {SDL_BUTTON_WHEELUP, {}},
        {SDL_BUTTON_WHEELDOWN, {}},
        {0, {}},
        {6, {}},
        {SDL_BUTTON_LEFT + 256, {}},
    };
    for (const Case& c : cases) {
        RecordingGame game(freshGame());
        translateButton(&game, c.button, 1);
        translateButton(&game, c.button, 0);
        EXPECT_EQ(callLog(), c.expected) << "button " << c.button;
    }
}

TEST(TranslateKey, ReleaseWithoutAPressIsStillForwarded)
{
    RecordingGame game(freshGame());
    translateKey(&game, SDLK_ESCAPE, 0);
    translateButton(&game, SDL_BUTTON_RIGHT, 0);
    EXPECT_THAT(callLog(), ElementsAre(inputCall(KeyEscape, 0), inputCall(MouseRight, 0)));
}

class TranslateMotion : public ::testing::Test {
protected:
    void TearDown() override
    {
        scaleX = 0;
        scaleY = 0;
    }

    // Game pixels for one motion event under the given scale factors.
    std::string mapped(float sx, float sy, uint16_t x, uint16_t y)
    {
        scaleX = sx;
        scaleY = sy;
        RecordingGame game(freshGame());
        CursorSprite cursor;
        translateMotion(&game, cursor, x, y);
        return callLog().at(0);
    }
};

TEST_F(TranslateMotion, ProductsInDoubleTruncatedTowardZero)
{
    struct Case {
        const char* what;
        float sx, sy;
        uint16_t x, y;
        int gameX, gameY;
    };
    const Case cases[] = {
        {"half scale, x 0", 0.5f, 0.5f, 0, 0, 0, 0},
        {"half scale, x 1", 0.5f, 0.5f, 1, 1, 0, 0},
        {"half scale, x 2", 0.5f, 0.5f, 2, 2, 1, 1},
        {"half scale, x 3", 0.5f, 0.5f, 3, 3, 1, 1},
        {"last window column", 0.5f, float(200.0 / 480), 639, 479, 319, 199},
        {"320 over 368 at x 23 (a float product would give 20)", float(320.0 / 368), 0.5f, 23, 0, 19, 0},
        {"no sign extension of the 16-bit position", 0.5f, 0.5f, 65535, 40000, 32767, 20000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapped(c.sx, c.sy, c.x, c.y), moveCall(c.gameX, c.gameY)) << c.what;
}

TEST_F(TranslateMotion, ScaleIsReadAtEachEvent)
{
    RecordingGame game(freshGame());
    CursorSprite cursor;
    scaleX = 0.5f;
    scaleY = 0.5f;
    translateMotion(&game, cursor, 100, 50);
    scaleX = 0.4f;
    scaleY = float(1.0 / 3);
    translateMotion(&game, cursor, 100, 50);
    EXPECT_THAT(callLog(), ElementsAre(moveCall(50, 25), moveCall(40, 16)));
}

TEST_F(TranslateMotion, GameHearsFirstThenTheSpriteMovesToTheWindowPosition)
{
    scaleX = 0.5f;
    scaleY = 0.5f;
    RecordingGame game(freshGame());
    CursorSprite cursor;
    watchedCursor = &cursor;
    cursor.setPos(7, 9);
    translateMotion(&game, cursor, 101, 51);
    translateMotion(&game, cursor, 300, 200);
    EXPECT_THAT(callLog(), ElementsAre(moveCall(50, 25) + " sprite at 7,9", moveCall(150, 100) + " sprite at 101,51"));
    EXPECT_EQ(cursor.x, 300);
    EXPECT_EQ(cursor.y, 200);
}

}  // namespace
