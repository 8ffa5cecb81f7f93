// The difficulty curve, measured by simulated players stepped in game time (100 steps a game
// second, no clock). They play only through the player's own actions, the ones the host's
// input reaches: aim, trigger, hue, flare and Return. Every run has a fixed seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include "pilot.h"
#include "rules.h"

namespace {

constexpr uint32_t seeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int giveUpSeconds = 600;

using Player = std::function<void(GameState&)>;

// Game seconds from Return on the title screen until the lantern goes out.
double survivalSeconds(uint32_t seed, int level, const Player& player) {
    GameState state;
    startTitle(state, seed, 0);
    pressReturn(state);
    state.level = level;
    state.popsToLevel = levelCurve(level).pops;
    int steps = 0;
    while (state.phase == Phase::Play && steps < giveUpSeconds * stepsPerSecond) {
        player(state);
        stepGame(state);
        state.sounds.count = 0;
        ++steps;
    }
    return static_cast<double>(steps) / stepsPerSecond;
}

void idle(GameState&) {}

Player idlePlayer(uint32_t) {
    return idle;
}

// A beginner who has not yet found out what anything means: clicks somewhere in the sky
// about twice a second and presses the right button now and then, about every 3 s.
Player clumsy(uint32_t seed) {
    return [random = std::mt19937(seed), nextShot = 50, nextHueChange = 300](GameState& state) mutable {
        setTrigger(state, false);
        if (--nextShot == 0) {
            aimAt(state, static_cast<int>(random() % frameWidth), static_cast<int>(random() % groundY));
            setTrigger(state, true);
            nextShot = 35 + static_cast<int>(random() % 31);
        }
        if (--nextHueChange == 0) {
            nextHue(state);
            nextHueChange = 200 + static_cast<int>(random() % 201);
        }
    };
}

TEST(Curve, BeginnersKeepTheLanternLitThroughTheirFirstMinute) {
    struct Case {
        const char* name;
        Player (*player)(uint32_t seed);
        double atLeastSeconds;
    };
    const Case cases[] = {{"idle", idlePlayer, 45.0}, {"clumsy", clumsy, 60.0}};
    for (const Case& c : cases) {
        for (uint32_t seed : seeds) {
            EXPECT_GE(survivalSeconds(seed, 1, c.player(seed)), c.atLeastSeconds) << c.name << " player, seed " << seed;
        }
    }
}

TEST(Curve, LevelFourAndUpAreHarderThanLevelOne) {
    double levelOne = 0.0, levelFour = 0.0;
    for (uint32_t seed : seeds) {
        const double one = survivalSeconds(seed, 1, idle);
        for (int level : {4, 6, 9, 12}) {
            EXPECT_LT(survivalSeconds(seed, level, idle), one) << "level " << level << ", seed " << seed;
        }
        levelOne += one;
        levelFour += survivalSeconds(seed, 4, idle);
    }
    EXPECT_LT(levelFour, levelOne / 2) << "idle from level 4 lasts less than half as long on average";
}

// The self-playing mode shows the later levels too, within a minute of its demo.
TEST(Curve, PilotReachesLevelThreeWithinAMinute) {
    for (uint32_t seed : {20261231u, 1u, 2u, 3u}) {
        GameState state;
        Pilot pilot;
        startTitle(state, seed, 0);
        int step = 0;
        for (; step < 60 * stepsPerSecond && state.level < 3; ++step) {
            pilotStep(state, pilot);
            stepGame(state);
            state.sounds.count = 0;
        }
        EXPECT_GE(state.level, 3) << "seed " << seed << ", after " << step / stepsPerSecond << " s";
        EXPECT_EQ(state.phase, Phase::Play) << "seed " << seed;
    }
}

}  // namespace
