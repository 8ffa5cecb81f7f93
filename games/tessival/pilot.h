// pilot.h: the self-playing mode's player. It uses only the actions a real player has (aim,
// trigger, hue, flare, Return), one decision per game step. It reads the state; it never
// changes the rules' own fields.
#ifndef TESSIVAL_GAME_PILOT_H
#define TESSIVAL_GAME_PILOT_H

#include "rules.h"

struct Pilot {
    float aimX = lanternX, aimY = 80;
    int hueWait = 0;  // steps before the next hue change, so that it plays at a human pace
};

void pilotStep(GameState& state, Pilot& pilot);

#endif
