// input.cpp: SDL 1.2 key, button and motion events turned into GameStub calls.
//
// Whole-value table lookups for keys and buttons; motion scaled into game pixels through the
// current scaleX and scaleY. Reads no modifiers and no event state field; keeps no state.
#include "host/input.h"

#include "host/game_stub.h"
#include "host/host_state.h"
#include "render/cursor_sprite.h"

#include <SDL.h>

namespace {

struct CodeFor {
    int source;  // SDL key symbol or button number
    InputCode code;
};

// SDL 1.2 reports letters by their lower-case symbol whatever Shift says, and the keypad's
// Enter has a symbol of its own, so it is not here.
constexpr CodeFor keyCodes[] = {
    {SDLK_RETURN, KeyReturn}, {SDLK_ESCAPE, KeyEscape}, {SDLK_SPACE, KeySpace},
    {SDLK_m, KeyM},           {SDLK_p, KeyP},
};

// Middle button and wheel (2, 4, 5) give nothing.
constexpr CodeFor buttonCodes[] = {
    {SDL_BUTTON_LEFT, MouseLeft},
    {SDL_BUTTON_RIGHT, MouseRight},
};

template <size_t N>
void forward(GameStub* stub, const CodeFor (&table)[N], int source, int pressed)
{
    for (const CodeFor& entry : table) {
        if (entry.source == source) {
            stub->input(entry.code, pressed);
            return;
        }
    }
}

// The product of an int and the exact float factor is exact in double; rounding it to float
// first could push a coordinate over to the next game pixel (320 / 368 at x = 23).
int toGamePixels(int windowPixels, float scale)
{
    return int(windowPixels * double(scale));
}

}  // namespace

void translateKey(GameStub* stub, int sym, int pressed)
{
    forward(stub, keyCodes, sym, pressed);
}

void translateButton(GameStub* stub, int button, int pressed)
{
    forward(stub, buttonCodes, button, pressed);
}

void translateMotion(GameStub* stub, CursorSprite& cursor, uint16_t x, uint16_t y)
{
    const int windowX = x, windowY = y;
    stub->mouseMove(toGamePixels(windowX, scaleX), toGamePixels(windowY, scaleY));
    cursor.setPos(windowX, windowY);
}
