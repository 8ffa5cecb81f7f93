// draw.h: the whole picture of one frame, from the state alone: sky, aurora, ground, the
// lantern, wisps, bolts, sparks, the score line and the title, pause and game-over screens.
// Writes palette indices only; which colour an index is belongs to palette.h.
#ifndef TESSIVAL_GAME_DRAW_H
#define TESSIVAL_GAME_DRAW_H

#include "frame.h"
#include "rules.h"

// demo: the game plays itself, so its aim is drawn as a sight (the host's cursor is not).
// pad: the host has a game pad open, so the title names its buttons instead of the mouse's
// and the keys.
void drawScene(const GameState& state, Frame& frame, bool demo, bool pad);

#endif
