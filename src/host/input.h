// input.h: SDL 1.2 keyboard and mouse events in the game's terms.
//
// Five keys and two buttons become InputCode values; pointer motion becomes game pixels
// through the current scaleX and scaleY. Everything else is dropped without a call. No state
// is kept here.
#ifndef TESSIVAL_INPUT_H
#define TESSIVAL_INPUT_H

#include <stdint.h>

class GameStub;
class CursorSprite;

// sym is an SDL 1.2 key symbol, pressed 1 for a key-down event and 0 for key-up.
void translateKey(GameStub* stub, int sym, int pressed);
// button is an SDL 1.2 mouse button number.
void translateButton(GameStub* stub, int button, int pressed);
// x and y are the motion event's window position; moves the game's pointer, then the sprite.
void translateMotion(GameStub* stub, CursorSprite& cursor, uint16_t x, uint16_t y);

#endif
