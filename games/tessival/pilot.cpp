// pilot.cpp: the self-playing player: it picks the wisp nearest the ground, leads it by the
// bolt's flight time, swings the aim there at a hand's speed, matches its hue and fires; it
// lights a flare when the lantern runs low, and starts a new round after a game over.
#include "pilot.h"

#include <cmath>

namespace {

constexpr int titleWait = 80;
constexpr int gameOverWait = 250;
constexpr float aimSpeed = 5.0f;  // pixels per step
constexpr float onTarget = 3.0f;
constexpr int hueChangeWait = 18;
constexpr int flareBelowLight = maxLight * 35 / 100;
constexpr int flareCrowd = 3;
// Wisps are left to come down this far first, as a person would let them, so the sky fills.
constexpr float engageBelow = 70.0f;

const Wisp* lowestWisp(const GameState& state) {
    const Wisp* lowest = nullptr;
    for (const Wisp& w : state.wisps) {
        if (w.alive && w.y > engageBelow && (!lowest || w.y > lowest->y)) {
            lowest = &w;
        }
    }
    return lowest;
}

// The point where a bolt fired now meets the wisp: two rounds of flight time are enough.
void intercept(const Wisp& wisp, float& x, float& y) {
    wispPosition(wisp, 0.0f, x, y);
    for (int round = 0; round < 2; ++round) {
        const float flight = std::hypot(x - lanternX, y - launchY) / boltSpeed;
        wispPosition(wisp, flight, x, y);
    }
}

bool boltInFlight(const GameState& state) {
    for (const Bolt& b : state.bolts) {
        if (b.alive) {
            return true;
        }
    }
    return false;
}

void swingAim(GameState& state, Pilot& pilot, float x, float y) {
    const float dx = x - pilot.aimX;
    const float dy = y - pilot.aimY;
    const float distance = std::hypot(dx, dy);
    const float move = distance < aimSpeed ? 1.0f : aimSpeed / distance;
    pilot.aimX += dx * move;
    pilot.aimY += dy * move;
    aimAt(state, static_cast<int>(pilot.aimX), static_cast<int>(pilot.aimY));
}

int crowdOf(const GameState& state, int hue) {
    int count = 0;
    for (const Wisp& w : state.wisps) {
        count += w.alive && w.hue == hue;
    }
    return count;
}

void play(GameState& state, Pilot& pilot) {
    if (pilot.hueWait > 0) {
        --pilot.hueWait;
    }
    if (state.light < flareBelowLight && state.flares > 0 && crowdOf(state, state.hue) >= flareCrowd) {
        pressSpace(state);
        return;
    }
    const Wisp* target = lowestWisp(state);
    if (!target) {
        setTrigger(state, false);
        return;
    }
    float x, y;
    intercept(*target, x, y);
    swingAim(state, pilot, x, y);
    if (target->hue != state.hue && pilot.hueWait == 0) {
        nextHue(state);
        pilot.hueWait = hueChangeWait;
    }
    // One bolt at a time, as a careful player fires: a second one at the same wisp would miss.
    const bool ready =
        std::hypot(x - pilot.aimX, y - pilot.aimY) < onTarget && target->hue == state.hue && !boltInFlight(state);
    setTrigger(state, ready);
}

}  // namespace

void pilotStep(GameState& state, Pilot& pilot) {
    switch (state.phase) {
    case Phase::Title:
        if (state.phaseSteps >= titleWait) {
            pressReturn(state);
        }
        break;
    case Phase::GameOver:
        if (state.phaseSteps >= gameOverWait) {
            pressReturn(state);
        }
        break;
    case Phase::Play:
        play(state, pilot);
        break;
    case Phase::Paused:
        break;
    }
}
