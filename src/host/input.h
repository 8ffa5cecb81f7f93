// input.h: SDL 1.2 keyboard and mouse events in the game's terms.
//
// Five keys and two buttons become InputCode values; pointer motion becomes game pixels
// through the window's geometry, clamped to the frame. The keys the host keeps for itself (F11,
// Alt+Return, F12) are picked out first and never reach the game. Everything else is dropped
// without a call.
#ifndef TESSIVAL_INPUT_H
#define TESSIVAL_INPUT_H

#include <stdint.h>

#include "render/geometry.h"

class GameStub;

enum class HostKey {
    none,              // not the host's: goes on to translateKey
    toggleFullscreen,  // F11 or Alt+Return pressed
    screenshot,        // F12 pressed
    taken,             // the release of a key the host took
};

// Remembers that the last Return press went to the host, so that its releases do too, even
// when Alt is let go first.
struct HostKeys {
    bool returnTaken = false;
};

// sym and mod are the key event's symbol and modifiers, pressed 1 for key-down, 0 for key-up.
HostKey hostKey(HostKeys& keys, int sym, int mod, int pressed);

// sym is an SDL 1.2 key symbol, pressed 1 for a key-down event and 0 for key-up.
void translateKey(GameStub* stub, int sym, int pressed);
// button is an SDL 1.2 mouse button number.
void translateButton(GameStub* stub, int button, int pressed);
// x and y are the motion event's window position; moves the game's pointer and returns where
// the cursor sprite goes: the same position, kept inside the picture.
Point translateMotion(GameStub* stub, const Geometry& geometry, uint16_t x, uint16_t y);

#endif
