// input.cpp: SDL 1.2 key, button and motion events turned into GameStub calls.
//
// Whole-value table lookups for keys and buttons; motion mapped into game pixels through the
// current geometry. Only the host's own keys read a modifier (Alt) and keep a flag.
#include "host/input.h"

#include "tessival/game_stub.h"

#include <SDL.h>

namespace {

struct CodeFor {
    int source;  // SDL key symbol or button number
    InputCode code;
};

// SDL 1.2 reports letters by their lower-case symbol whatever Shift says, and the keypad's
// Enter has a symbol of its own, so it is not here.
constexpr CodeFor keyCodes[] = {
    {SDLK_RETURN, KeyReturn}, {SDLK_ESCAPE, KeyEscape}, {SDLK_SPACE, KeySpace}, {SDLK_m, KeyM}, {SDLK_p, KeyP},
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

}  // namespace

HostKey hostKey(HostKeys& keys, int sym, int mod, int pressed)
{
    if (sym == SDLK_F11)
        return pressed ? HostKey::toggleFullscreen : HostKey::taken;
    if (sym == SDLK_F12)
        return pressed ? HostKey::screenshot : HostKey::taken;
    if (sym != SDLK_RETURN)
        return HostKey::none;
    if (pressed) {
        keys.returnTaken = (mod & KMOD_ALT) != 0;
        return keys.returnTaken ? HostKey::toggleFullscreen : HostKey::none;
    }
    // Every release up to the next press: classic SDL sends one more, without Alt, when it
    // resets its keyboard at the mode change.
    return keys.returnTaken ? HostKey::taken : HostKey::none;
}

void translateKey(GameStub* stub, int sym, int pressed)
{
    forward(stub, keyCodes, sym, pressed);
}

void translateButton(GameStub* stub, int button, int pressed)
{
    forward(stub, buttonCodes, button, pressed);
}

Point translateMotion(GameStub* stub, const Geometry& geometry, uint16_t x, uint16_t y)
{
    // Widened without sign extension: SDL 1.2 positions are unsigned.
    const int windowX = x, windowY = y;
    const Point game = windowToFrame(geometry, windowX, windowY);
    stub->mouseMove(game.x, game.y);
    return clampToPicture(geometry, windowX, windowY);
}
