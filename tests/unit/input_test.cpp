// input_test.cpp: translateKey, translateButton and translateMotion against a recording game.
//
// Covers the key and button tables (including what must give nothing), the pressed flag, the
// host's own keys, and the motion mapping through the geometry: its precision and its
// clamping. The drain itself (resize and quit in the same queue) is the host loop's test.
#include "host/input.h"

#include "call_log.h"
#include "tessival/game_stub.h"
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

// The script of a new game whose calls alone fill the call log.
GameScript freshGame()
{
    // The log outlives each game, so it is emptied here, before the next game is built; otherwise
    // a case would also see the calls of the one before it.
    callLog().clear();
    GameScript script;
    script.sink = logGameCall;
    return script;
}

// Has to spell a call exactly as logGameCall logs it, because the tests compare whole lines: code
// 5 pressed is "game.input(5,1)".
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
        // A new game for each symbol also empties the log, so the two entries expected below are
        // the whole result of this symbol, in press and release order.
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
        SDLK_KP_ENTER,
        'M',
        'P',
        SDLK_l,
        SDLK_n,
        SDLK_o,
        SDLK_q,
        SDLK_TAB,
        SDLK_LSHIFT,
        SDLK_UNKNOWN,
        SDLK_DELETE,
        SDLK_BACKSPACE,
        SDLK_RETURN + 256,
        -SDLK_RETURN,
    };
    // One game takes all the symbols, so a single stray call from any of them leaves the log
    // non-empty. SDLK_RETURN + 256 is 269, whose low byte is 13 again: a lookup that cut the
    // symbol to eight bits would take it for Return.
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
        // The whole log for a press and a release: two lines for a mapped button, none for the
        // rest. SDL_BUTTON_LEFT + 256 has the low byte of the left button and must still give
        // nothing.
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

// No press comes first in this game, so the release can get through only if the translation keeps
// no record of what is held and passes the flag on as it comes.
TEST(TranslateKey, ReleaseWithoutAPressIsStillForwarded)
{
    RecordingGame game(freshGame());
    translateKey(&game, SDLK_ESCAPE, 0);
    translateButton(&game, SDL_BUTTON_RIGHT, 0);
    EXPECT_THAT(callLog(), ElementsAre(inputCall(KeyEscape, 0), inputCall(MouseRight, 0)));
}

class TranslateMotion : public ::testing::Test {
protected:
    // The whole window for the frame, as at start and after a plain resize.
    static Geometry stretched(Size window, Size frame)
    {
        // The last argument gives the picture's shape, as 640 x 480 does in the aspect test below.
        // Here it is the window itself, so the picture leaves no bars.
        return makeGeometry(ScaleMode::stretch, window, frame, window);
    }

    // Game pixels for one motion event under the given geometry.
    std::string mapped(const Geometry& shown, uint16_t x, uint16_t y)
    {
        RecordingGame game(freshGame());
        translateMotion(&game, shown, x, y);
        // The log was emptied for this event, so entry 0 is its move. If nothing was logged, at()
        // throws and the test fails instead of reading past the end.
        return callLog().at(0);
    }
};

// Each axis is the window position times frame size over window size, cut to a whole number and
// then held to 0 up to size - 1. Window x 639 gives 639 * 0.5 = 319.5, so 319; x 640 gives 320,
// which is clamped to 319. For 23 * 320 / 368 the exact answer is 20, but the factor rounded to
// double lies just below its true value and the product truncates to 19. Changing the type or the
// order of the arithmetic can therefore move the pointer by a pixel.
TEST_F(TranslateMotion, ProductsInDoubleTruncatedTowardZeroAndClampedToTheFrame)
{
    struct Case {
        const char* what;
        Size window, frame;
        uint16_t x, y;
        int gameX, gameY;
    };
    const Case cases[] = {
        {"half scale, x 0", {640, 480}, {320, 240}, 0, 0, 0, 0},
        {"half scale, x 1", {640, 480}, {320, 240}, 1, 1, 0, 0},
        {"half scale, x 2", {640, 480}, {320, 240}, 2, 2, 1, 1},
        {"half scale, x 3", {640, 480}, {320, 240}, 3, 3, 1, 1},
        {"last window column", {640, 480}, {320, 200}, 639, 479, 319, 199},
        {"320 over 368 at x 23 (a float product would give 20)", {368, 480}, {320, 240}, 23, 0, 19, 0},
        {"the window's width and height give the last pixel", {640, 480}, {320, 200}, 640, 480, 319, 199},
        // Sign-extended, these would be negative and clamp to 0 instead.
        {"no sign extension of the 16-bit position", {640, 480}, {320, 240}, 65535, 40000, 319, 239},
        {"far outside a 1 x 1 window (the factor is 320)", {1, 1}, {320, 200}, 620, 3, 319, 199},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapped(stretched(c.window, c.frame), c.x, c.y), moveCall(c.gameX, c.gameY)) << c.what;
}

// The same game and the same window position go through two geometries. The first gives 100 * 320
// / 640 = 50 and 50 * 240 / 480 = 25, the second 100 * 320 / 800 = 40 and 50 * 200 / 600 = 16.67,
// cut to 16. A scale kept from the first event would repeat 50 and 25.
TEST_F(TranslateMotion, ScaleIsReadAtEachEvent)
{
    RecordingGame game(freshGame());
    translateMotion(&game, stretched({640, 480}, {320, 240}), 100, 50);
    translateMotion(&game, stretched({800, 600}, {320, 200}), 100, 50);
    EXPECT_THAT(callLog(), ElementsAre(moveCall(50, 25), moveCall(40, 16)));
}

// The returned point has to be the untouched window position, not the game pixel scaled back up:
// 101 becomes game pixel 50, and doubling that would put the sprite at 100.
TEST_F(TranslateMotion, GameGetsGamePixelsAndTheSpriteGoesToTheWindowPosition)
{
    const Geometry shown = stretched({640, 480}, {320, 240});
    RecordingGame game(freshGame());
    const Point first = translateMotion(&game, shown, 101, 51);
    const Point second = translateMotion(&game, shown, 300, 200);
    EXPECT_THAT(callLog(), ElementsAre(moveCall(50, 25), moveCall(150, 100)));
    EXPECT_EQ(first.x, 101);
    EXPECT_EQ(first.y, 51);
    EXPECT_EQ(second.x, 300);
    EXPECT_EQ(second.y, 200);
}

TEST_F(TranslateMotion, OverABarTheGameGetsTheEdgePixelAndTheSpriteStaysOnThePicture)
{
    // 1000 x 500 in aspect mode: the 4:3 picture is 666 x 500 at x 167, bars left and right.
    const Geometry shown = makeGeometry(ScaleMode::aspect, {1000, 500}, {320, 200}, {640, 480});
    // The picture covers columns 167 to 167 + 665 = 832. The position is first held to that range
    // and then scaled from the picture's left edge: x 500 gives (500 - 167) * 320 / 666 = 160,
    // while x 20 is held to 167 and gives 0. The sprite goes to the held position, so both results
    // agree on the edge.
    struct Case {
        const char* what;
        uint16_t x, y;
        int gameX, gameY;
        int spriteX, spriteY;
    } cases[] = {
        {"left bar", 20, 250, 0, 100, 167, 250},
        {"the picture's first column", 167, 0, 0, 0, 167, 0},
        {"the picture's middle", 500, 250, 160, 100, 500, 250},
        {"the picture's last column", 832, 499, 319, 199, 832, 499},
        {"right bar", 990, 499, 319, 199, 832, 499},
        {"past the window's corner", 1500, 900, 319, 199, 832, 499},
    };
    for (const Case& c : cases) {
        RecordingGame game(freshGame());
        const Point sprite = translateMotion(&game, shown, c.x, c.y);
        EXPECT_THAT(callLog(), ElementsAre(moveCall(c.gameX, c.gameY))) << c.what;
        EXPECT_EQ(sprite.x, c.spriteX) << c.what;
        EXPECT_EQ(sprite.y, c.spriteY) << c.what;
    }
}

// A press decides who owns a Return until the next press. With Alt it is the host's, and its
// releases are taken whatever the modifiers are by then; without Alt it is the game's, even if Alt
// is down at the release. Otherwise the game could get half of a press and release pair.
TEST(HostKeys, F11F12AndAltReturnAreTheHostsAndNeverReachTheGame)
{
    struct Event {
        int sym, mod, pressed;
        HostKey expected;
    };
    // The events of a case are one sequence, and their order matters: the same plain Return
    // release is taken after an Alt press but left to the game after a plain one.
    struct Case {
        const char* what;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"F11 press and release", {{SDLK_F11, 0, 1, HostKey::toggleFullscreen}, {SDLK_F11, 0, 0, HostKey::taken}}},
        {"F11 with a modifier", {{SDLK_F11, KMOD_LSHIFT, 1, HostKey::toggleFullscreen}}},
        {"F12 press and release", {{SDLK_F12, 0, 1, HostKey::screenshot}, {SDLK_F12, 0, 0, HostKey::taken}}},
        {"left and right Alt with Return",
         {{SDLK_RETURN, KMOD_LALT, 1, HostKey::toggleFullscreen},
          {SDLK_RETURN, KMOD_LALT, 0, HostKey::taken},
          {SDLK_RETURN, KMOD_RALT, 1, HostKey::toggleFullscreen},
          {SDLK_RETURN, KMOD_RALT, 0, HostKey::taken}}},
        {"Alt let go before Return: its release is still the host's",
         {{SDLK_RETURN, KMOD_LALT, 1, HostKey::toggleFullscreen},
          {SDLK_RETURN, 0, 0, HostKey::taken},
          {SDLK_RETURN, 0, 1, HostKey::none},
          {SDLK_RETURN, 0, 0, HostKey::none}}},
        {"Return alone, and with Ctrl or Shift, is the game's",
         {{SDLK_RETURN, 0, 1, HostKey::none},
          {SDLK_RETURN, KMOD_LCTRL, 0, HostKey::none},
          {SDLK_RETURN, KMOD_LSHIFT, 1, HostKey::none},
          {SDLK_RETURN, 0, 0, HostKey::none}}},
        {"the second release SDL sends after a mode change is the host's too",
         {{SDLK_RETURN, KMOD_LALT, 1, HostKey::toggleFullscreen},
          {SDLK_RETURN, KMOD_LALT, 0, HostKey::taken},
          {SDLK_RETURN, 0, 0, HostKey::taken}}},
        {"Return pressed alone, released with Alt held, stays the game's",
         {{SDLK_RETURN, 0, 1, HostKey::none}, {SDLK_RETURN, KMOD_LALT, 0, HostKey::none}}},
        {"other keys with Alt are the game's",
         {{SDLK_m, KMOD_LALT, 1, HostKey::none},
          {SDLK_KP_ENTER, KMOD_LALT, 1, HostKey::none},
          {SDLK_F10, 0, 1, HostKey::none}}},
    };
    for (const Case& c : cases) {
        // Carries the owner of Return from event to event, so it is made once per case, outside
        // the inner loop. A release does not clear it, which is why a second release is still
        // taken.
        HostKeys keys;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            EXPECT_EQ(hostKey(keys, e.sym, e.mod, e.pressed), e.expected) << c.what << ", event " << i;
        }
    }
}

}  // namespace
