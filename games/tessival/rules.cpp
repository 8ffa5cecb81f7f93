// rules.cpp: one step of the game: spawning and drifting wisps, bolts and their hits, the
// lantern's light, levels, flares, and the phases from title to game over. No drawing here.
#include "rules.h"

#include <algorithm>
#include <cmath>

#include "palette.h"

namespace {

// Both tables are indexed by wisp size, 1 to 3; entry 0 only fills the place of a size that is not
// spawned.
constexpr int sizeRadius[4] = {0, 3, 5, 7};
constexpr int sizePoints[4] = {0, 25, 15, 10};
constexpr int flarePointsPerSize = 5;
constexpr int maxMultiplier = 8;
// Brightness units per step: a fade from 256 to 102 takes 26 steps, the last one only 4 units.
constexpr int fadeStep = 6;
constexpr int noticeLength = 150;
constexpr int hintLength = 450;  // long enough to read twice while the first wisp drifts in

// xorshift32: small, fast and the same on every platform, so a seed replays a game.
uint32_t nextRandom(GameState& state) {
    // Zero would yield zero for ever, so rng must not be 0; startTitle turns a seed of 0 into 1.
    uint32_t x = state.rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state.rng = x;
    return x;
}

// Gives 0 to bound - 1; bound must be positive. Each draw moves the one shared generator on, so an
// added or dropped call changes the rest of the game for a given seed.
int randomBelow(GameState& state, int bound) {
    return static_cast<int>(nextRandom(state) % static_cast<uint32_t>(bound));
}

// The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
float randomUnit(GameState& state) {
    return static_cast<float>(nextRandom(state) >> 8) / static_cast<float>(1 << 24);
}

// A sound that finds the queue full is dropped. The module empties the queue after playing it, and
// several game steps may fill it before that.
void queueSound(GameState& state, Sound sound, int pitch = 0) {
    SoundQueue& q = state.sounds;
    if (q.count < SoundQueue::capacity) {
        q.sound[q.count] = sound;
        q.pitch[q.count] = static_cast<int8_t>(pitch);
        ++q.count;
    }
}

void showNotice(GameState& state, Notice notice, int length = noticeLength) {
    state.notice = notice;
    state.noticeSteps = length;
}

// Restarting phaseSteps gives waits such as gameOverLock their zero point. Releasing the trigger
// keeps a button held in one phase from firing in the next.
void enterPhase(GameState& state, Phase phase) {
    state.phase = phase;
    state.phaseSteps = 0;
    state.triggerHeld = false;
}

// Uses only sparks whose life has run out; if too few are free, the rest of count is dropped. Each
// spark placed takes four draws from the game's own generator, so even a purely visual change to a
// burst alters later wisps.
void burst(GameState& state, float x, float y, uint8_t firstColour, int shades, int count, float speed) {
    for (Spark& s : state.sparks) {
        if (count == 0) {
            return;
        }
        if (s.life > 0) {
            continue;
        }
        const float angle = randomUnit(state) * 6.2831853f;
        const float v = speed * (0.3f + randomUnit(state));
        s = {25 + randomBelow(state, 30),
             static_cast<uint8_t>(firstColour + randomBelow(state, shades)),
             x,
             y,
             std::cos(angle) * v,
             std::sin(angle) * v};
        --count;
    }
}

// Shades 4 to 7: just under the full hue, the hue itself, and two steps towards white.
void hueBurst(GameState& state, float x, float y, int hue, int count) {
    burst(state, x, y, Ink::hue(hue, 4), 4, count, 1.2f);
}

Wisp* freeWisp(GameState& state) {
    for (Wisp& w : state.wisps) {
        if (!w.alive) {
            return &w;
        }
    }
    return nullptr;
}

void spawnWisp(GameState& state, int size, int hue, float x, float y, float fall) {
    // With no free slot the wisp is simply not born, and no random numbers are drawn.
    if (Wisp* w = freeWisp(state)) {
        *w = {true,
              hue,
              size,
              x,
              y,
              fall,
              randomUnit(state) * 6.2831853f,
              0.01f + randomUnit(state) * 0.02f,
              4.0f + randomUnit(state) * 14.0f};
    }
}

// One row a level; past the last row wisps keep falling faster, by lastLevelFallRise a level.
constexpr LevelCurve curve[] = {
    // spawn  fall            split   landing by size  shot  pops
    {260, 0.110f, 0.050f, 1.00f, {15, 45, 75}, 1, 8},     {165, 0.150f, 0.060f, 1.10f, {50, 80, 110}, 4, 12},
    {120, 0.190f, 0.070f, 1.15f, {85, 120, 155}, 8, 18},  {82, 0.260f, 0.080f, 1.15f, {100, 140, 180}, 10, 24},
    {71, 0.290f, 0.080f, 1.15f, {100, 140, 180}, 10, 27}, {60, 0.320f, 0.080f, 1.15f, {100, 140, 180}, 10, 30},
    {49, 0.350f, 0.080f, 1.15f, {100, 140, 180}, 10, 33}, {38, 0.380f, 0.080f, 1.15f, {100, 140, 180}, 10, 36},
    {30, 0.410f, 0.080f, 1.15f, {100, 140, 180}, 10, 39},
};
// Counted from the table, so a new row moves the point where the fixed rises take over.
constexpr int curveLevels = static_cast<int>(sizeof curve / sizeof curve[0]);
constexpr float lastLevelFallRise = 0.03f;
constexpr int lastLevelPopsRise = 3;

float fallSpeed(GameState& state) {
    const LevelCurve c = levelCurve(state.level);
    return c.fallMin + randomUnit(state) * c.fallSpread;
}

void spawnFromSky(GameState& state) {
    // Rolls 0 to 3 give size 3, 4 to 7 size 2, and 8 or 9 size 1: 40, 40 and 20 percent.
    const int roll = randomBelow(state, 10);
    const int size = roll < 4 ? 3 : (roll < 8 ? 2 : 1);
    // The margin of 24 exceeds the widest sway, just under 18, so the centre stays inside the
    // frame.
    const float x = 24.0f + static_cast<float>(randomBelow(state, frameWidth - 48));
    // Born above the top edge, so that each one drifts into view behind the score line.
    spawnWisp(state, size, randomBelow(state, hueCount), x, -10.0f, fallSpeed(state));
}

// Clears the wisps left drifting from the title or the last game. Theme, best score, mute and the
// generator carry over; the old score is lost here, so stepPlay must have put it into best
// already.
void startRound(GameState& state) {
    for (Wisp& w : state.wisps) {
        w.alive = false;
    }
    for (Bolt& b : state.bolts) {
        b.alive = false;
    }
    state.light = maxLight;
    state.score = 0;
    state.chain = 0;
    state.level = 1;
    state.popsToLevel = levelCurve(1).pops;
    state.flares = startFlares;
    state.spawnTimer = 40;
    state.cooldown = 0;
    state.notice = Notice::None;
    // What a beginner most needs to know and cannot guess, while the sky is still empty.
    if (++state.rounds == 1) {
        showNotice(state, Notice::SplitHint, hintLength);
    }
    enterPhase(state, Phase::Play);
    queueSound(state, Sound::Start);
}

// With all bolts in flight nothing is spent, neither light nor cooldown, and a held trigger tries
// again on the next step.
void fire(GameState& state) {
    for (Bolt& b : state.bolts) {
        if (b.alive) {
            continue;
        }
        float dx = state.aimX - lanternX;
        float dy = state.aimY - launchY;
        const float length = std::sqrt(dx * dx + dy * dy);
        // An aim on the launch point has no direction and would divide by almost nothing, so the
        // bolt goes straight up.
        if (length < 1.0f) {
            dx = 0.0f;
            dy = -1.0f;
        } else {
            dx /= length;
            dy /= length;
        }
        b = {true, state.hue, static_cast<float>(lanternX), launchY, dx * boltSpeed, dy * boltSpeed};
        // A shot may spend the last light; stepPlay checks for that only after the bolts have
        // moved, so a pop in the same step can still save the round.
        state.light = std::max(0, state.light - levelCurve(state.level).shotCost);
        state.cooldown = fireCooldown;
        queueSound(state, Sound::Fire, state.hue * 2);
        return;
    }
}

void levelUp(GameState& state) {
    ++state.level;
    state.popsToLevel = levelCurve(state.level).pops;
    state.flares = std::min(maxFlares, state.flares + 1);
    showNotice(state, Notice::Level);
    queueSound(state, Sound::LevelUp);
}

void pop(GameState& state, Wisp& wisp, float x, float y) {
    // Scored before the chain grows: the first pop counts once, and from the eighth in a row a
    // size 1 wisp pays 25 * 8 = 200.
    state.score += sizePoints[wisp.size] * multiplier(state);
    state.chain = std::min(state.chain + 1, maxMultiplier - 1);
    state.light = std::min(maxLight, state.light + popLight);
    hueBurst(state, x, y, wisp.hue, 10 + 4 * wisp.size);
    queueSound(state, Sound::Pop, state.chain);
    wisp.alive = false;
    // Only pops count towards the level; wisps cleared by a flare do not.
    if (--state.popsToLevel <= 0) {
        levelUp(state);
    }
}

// A bolt of the wrong hue breaks a wisp in two smaller ones, quicker past level 1; the smallest
// change hue.
void split(GameState& state, Wisp& wisp, float x, float y) {
    state.chain = 0;
    burst(state, x, y, Ink::shadow, 1, 6, 0.8f);
    queueSound(state, Sound::Split);
    if (wisp.size == 1) {
        wisp.hue = (wisp.hue + 1) % hueCount;
        return;
    }
    const Wisp parent = wisp;  // the first child may take the parent's own slot
    // The speedup compounds: at level 2 a fall of 0.15 becomes 0.165 for the children and 0.1815
    // for theirs.
    const float fall = parent.fall * levelCurve(state.level).splitSpeedup;
    // Freed before the children are spawned, so at least one finds a slot even when the sky is
    // full.
    wisp.alive = false;
    for (int side = -1; side <= 1; side += 2) {
        spawnWisp(state, parent.size - 1, parent.hue, x + static_cast<float>(side * 8), y, fall);
    }
}

// The first living wisp in slot order takes the hit, not the nearest. It returns at once, because
// split may have refilled slots of the array being walked.
bool boltHits(GameState& state, Bolt& bolt) {
    for (Wisp& w : state.wisps) {
        if (!w.alive) {
            continue;
        }
        float x, y;
        wispPosition(w, 0.0f, x, y);
        const float reach = static_cast<float>(wispRadius(w.size) + 1);
        const float dx = bolt.x - x;
        const float dy = bolt.y - y;
        // Compares squared distances, which spares a square root; size 1 is hit within 3 + 1 = 4
        // pixels.
        if (dx * dx + dy * dy <= reach * reach) {
            if (w.hue == bolt.hue) {
                pop(state, w, x, y);
            } else {
                split(state, w, x, y);
            }
            return true;
        }
    }
    return false;
}

// Two half moves a step, so that a bolt cannot pass through the smallest wisp between checks.
void moveBolts(GameState& state) {
    for (Bolt& b : state.bolts) {
        for (int half = 0; half < 2 && b.alive; ++half) {
            b.x += b.vx * 0.5f;
            b.y += b.vy * 0.5f;
            // Tested before the bounds, so a wisp reaching over the edge can still be hit by a
            // bolt that has just crossed it.
            if (boltHits(state, b)) {
                b.alive = false;
            } else if (b.x < 0 || b.x >= frameWidth || b.y < 0 || b.y >= groundY) {
                b.alive = false;
                // A bolt that leaves without a hit breaks the chain, just as a wrong hue does.
                state.chain = 0;
            }
        }
    }
}

// Outside play harmful is false: the wisp still bursts on the ground but costs no light and makes
// no sound.
void landWisp(GameState& state, Wisp& wisp, float x, bool harmful) {
    wisp.alive = false;
    burst(state, x, static_cast<float>(groundY), Ink::hue(wisp.hue, 2), 3, 8, 0.9f);
    if (harmful) {
        state.light = std::max(0, state.light - landingCost(state.level, wisp.size));
        state.chain = 0;
        queueSound(state, Sound::Thud);
    }
}

void moveWisps(GameState& state, bool harmful) {
    for (Wisp& w : state.wisps) {
        if (!w.alive) {
            continue;
        }
        w.y += w.fall;
        w.swayPhase += w.swayRate;
        float x, y;
        wispPosition(w, 0.0f, x, y);
        // Lands when its lower rim touches the ground, so a size 3 wisp goes 7 pixels before its
        // centre would.
        if (y + static_cast<float>(wispRadius(w.size)) >= groundY) {
            landWisp(state, w, x, harmful);
        }
    }
}

void moveSparks(GameState& state) {
    for (Spark& s : state.sparks) {
        if (s.life > 0) {
            --s.life;
            s.x += s.vx;
            s.y += s.vy;
            s.vy += 0.02f;
        }
    }
}

void spawnOnTimer(GameState& state, int interval) {
    if (--state.spawnTimer <= 0) {
        spawnFromSky(state);
        // The wait varies around interval: 260 gives 130 + 0 to 259, so 130 to 389 steps.
        state.spawnTimer = interval / 2 + randomBelow(state, interval);
    }
}

void stepPlay(GameState& state) {
    // Counted down before the trigger is tested, so a held trigger fires once every fireCooldown
    // steps.
    if (state.cooldown > 0) {
        --state.cooldown;
    }
    if (state.triggerHeld && state.cooldown == 0) {
        fire(state);
    }
    spawnOnTimer(state, levelCurve(state.level).spawnInterval);
    moveBolts(state);
    moveWisps(state, true);
    if (state.light <= 0) {
        state.best = std::max(state.best, state.score);
        // Bolts are moved only during play; any left alive would hang still in the game over
        // scene.
        for (Bolt& b : state.bolts) {
            b.alive = false;
        }
        enterPhase(state, Phase::GameOver);
        queueSound(state, Sound::GameOver);
    }
}

// Clears the wisps of the lantern's current hue for a flat 5 points per size, 15 for the largest,
// with no multiplier, light or chain. A flare is spent even if no wisp matches.
void flare(GameState& state) {
    if (state.flares == 0) {
        showNotice(state, Notice::NoFlares);
        queueSound(state, Sound::Empty);
        return;
    }
    --state.flares;
    for (Wisp& w : state.wisps) {
        if (w.alive && w.hue == state.hue) {
            float x, y;
            wispPosition(w, 0.0f, x, y);
            state.score += flarePointsPerSize * w.size;
            hueBurst(state, x, y, w.hue, 8);
            w.alive = false;
        }
    }
    burst(state, lanternX, lanternY, Ink::hue(state.hue, 5), 3, 40, 2.5f);
    queueSound(state, Sound::Flare);
}

}  // namespace

// Resets the whole state, best score included, so a caller puts a kept best score in afterwards.
void startTitle(GameState& state, uint32_t seed, int theme) {
    state = GameState{};
    state.rng = seed == 0 ? 1 : seed;
    state.theme = theme;
    // The first wisp appears on the first step instead of after a full interval.
    state.spawnTimer = 1;
}

void pressReturn(GameState& state) {
    // Return is ignored for the first gameOverLock steps after a game ends; phaseSteps counts them
    // from enterPhase.
    if (state.phase == Phase::Title || (state.phase == Phase::GameOver && state.phaseSteps >= gameOverLock)) {
        startRound(state);
    } else if (state.phase == Phase::Paused) {
        pressPause(state);
    }
}

void pressPause(GameState& state) {
    if (state.phase == Phase::Play) {
        enterPhase(state, Phase::Paused);
        queueSound(state, Sound::Pause);
    } else if (state.phase == Phase::Paused) {
        // Set directly, without enterPhase, so phaseSteps runs on. The trigger was released on
        // pausing and setTrigger refuses it meanwhile, so firing needs a new press.
        state.phase = Phase::Play;
        queueSound(state, Sound::Pause, 7);
    }
}

void pressSpace(GameState& state) {
    if (state.phase == Phase::Play) {
        flare(state);
    } else if (state.phase != Phase::Paused) {
        // Reached on the title and after a game over. The module compares theme before and after
        // this call to know when to store it.
        state.theme = (state.theme + 1) % themeCount;
        showNotice(state, Notice::Theme);
        queueSound(state, Sound::Swap, 5);
    }
}

void toggleMute(GameState& state) {
    state.muted = !state.muted;
}

void setTrigger(GameState& state, bool held) {
    // A press outside play is stored as released, so it cannot carry over into a round.
    state.triggerHeld = held && state.phase == Phase::Play;
}

void nextHue(GameState& state) {
    if (state.phase == Phase::Play) {
        state.hue = (state.hue + 1) % hueCount;
        queueSound(state, Sound::Swap, state.hue * 3);
    }
}

void aimAt(GameState& state, int x, int y) {
    state.aimX = static_cast<float>(std::clamp(x, 0, frameWidth - 1));
    state.aimY = static_cast<float>(std::clamp(y, 0, groundY - 1));
}

void stepGame(GameState& state) {
    ++state.steps;
    ++state.phaseSteps;
    const int target = targetBrightness(state.phase);
    // The clamp lets a remaining difference smaller than fadeStep through whole, so the fade ends
    // exactly on target without swinging around it.
    state.brightness += std::clamp(target - state.brightness, -fadeStep, fadeStep);
    if (state.noticeSteps > 0 && --state.noticeSteps == 0) {
        state.notice = Notice::None;
    }
    // Placed after the fade and the notice, which go on during a pause, while wisps, bolts,
    // sparks, timers and the generator stand still.
    if (state.phase == Phase::Paused) {
        return;
    }
    if (state.phase == Phase::Play) {
        stepPlay(state);
    } else {
        // Title and game over: wisps keep drifting for the look of it, and do no harm.
        spawnOnTimer(state, 90);
        moveWisps(state, false);
    }
    moveSparks(state);
}

bool aiming(const GameState& state) {
    return state.phase == Phase::Play;
}

int wispRadius(int size) {
    return sizeRadius[size];
}

// With after at 0 this is the position now; otherwise it looks that many steps ahead, following
// the same fall and sway that moveWisps applies. The pilot aims by it, so the two must change
// together.
void wispPosition(const Wisp& wisp, float after, float& x, float& y) {
    x = wisp.baseX + std::sin(wisp.swayPhase + wisp.swayRate * after) * wisp.swayWidth;
    y = wisp.y + wisp.fall * after;
}

LevelCurve levelCurve(int level) {
    const int row = std::clamp(level, 1, curveLevels) - 1;
    LevelCurve c = curve[row];
    // Level 12 is 3 past the ninth and last row: fallMin 0.41 + 0.09 = 0.50 and pops 39 + 9 = 48,
    // while the other columns stay as they are.
    const int past = std::max(0, level - curveLevels);
    c.fallMin += lastLevelFallRise * static_cast<float>(past);
    c.pops += lastLevelPopsRise * past;
    return c;
}

int landingCost(int level, int size) {
    // landing starts at size 1, unlike sizeRadius, hence the - 1: size 3 at level 1 costs 75.
    return levelCurve(level).landing[size - 1];
}

int multiplier(const GameState& state) {
    return 1 + std::min(state.chain, maxMultiplier - 1);
}

int targetBrightness(Phase phase) {
    // Indexed by the number of the phase, so the entries must follow the order of the Phase enum;
    // the last two come to 102 and 153.
    constexpr int byPhase[] = {fullBrightness, fullBrightness, fullBrightness * 2 / 5, fullBrightness * 3 / 5};
    return byPhase[static_cast<int>(phase)];
}
