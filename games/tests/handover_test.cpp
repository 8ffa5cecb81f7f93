// Tests of the game's state handed from one build of the module to the next: what is read
// back plays on exactly as the original would, and anything of another version, length or
// range is refused with the game left as it was.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "handover.h"
#include "pilot.h"
#include "rules.h"

namespace {

// A game some way into play: the pilot has scored, wisps and bolts are in the air.
GameState gameInPlay() {
    GameState state;
    startTitle(state, 11, 1);
    pressReturn(state);
    Pilot pilot;
    for (int i = 0; i < 1500; ++i) {
        pilotStep(state, pilot);
        stepGame(state);
    }
    state.sounds.count = 0;
    return state;
}

TEST(Handover, WhatIsReadBackPlaysOnAsTheOriginalWould) {
    GameState original = gameInPlay();
    ASSERT_GT(original.score, 0);
    ASSERT_EQ(original.phase, Phase::Play);
    const std::vector<uint8_t> bytes = packState(original);

    GameState taken;
    startTitle(taken, 99, 0);
    ASSERT_TRUE(unpackState(bytes.data(), bytes.size(), handoverVersion, taken));
    EXPECT_EQ(taken.score, original.score);
    EXPECT_EQ(taken.level, original.level);
    EXPECT_EQ(taken.hue, original.hue);
    EXPECT_EQ(taken.theme, 1);
    EXPECT_EQ(taken.phase, Phase::Play);
    int wisps = 0;
    for (size_t i = 0; i < taken.wisps.size(); ++i) {
        wisps += taken.wisps[i].alive;
        EXPECT_EQ(taken.wisps[i].alive, original.wisps[i].alive) << "wisp " << i;
        EXPECT_EQ(taken.wisps[i].y, original.wisps[i].y) << "wisp " << i;
    }
    EXPECT_GT(wisps, 0);
    // Everything the rules read came over: the two games go on step for step (the same
    // random numbers, the same hits), with no one playing.
    for (int i = 0; i < 600; ++i) {
        stepGame(original);
        stepGame(taken);
    }
    EXPECT_EQ(packState(taken), packState(original));
}

TEST(Handover, RefusesOtherVersionsLengthsAndRangesAndLeavesTheGameAsItWas) {
    const GameState playing = gameInPlay();
    const std::vector<uint8_t> good = packState(playing);
    auto packedWith = [&](const std::function<void(GameState&)>& change) {
        GameState changed = playing;
        change(changed);
        return packState(changed);
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t version;
    } cases[] = {
        {"an older version", good, handoverVersion - 1},
        {"a newer version", good, handoverVersion + 1},
        {"nothing", {}, handoverVersion},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), handoverVersion},
        {"one byte more", longer, handoverVersion},
        {"a hue beyond the three", packedWith([](GameState& s) { s.hue = hueCount; }), handoverVersion},
        {"a theme that does not exist", packedWith([](GameState& s) { s.theme = 3; }), handoverVersion},
        {"a wisp of size 0", packedWith([](GameState& s) { s.wisps[0] = Wisp{true, 0, 0, 1, 1, 1, 0, 0, 0}; }),
         handoverVersion},
        {"a phase past the last", packedWith([](GameState& s) { s.phase = static_cast<Phase>(4); }), handoverVersion},
        {"a negative score", packedWith([](GameState& s) { s.score = -1; }), handoverVersion},
    };
    for (const auto& c : cases) {
        GameState fresh;
        startTitle(fresh, 5, 2);
        const std::vector<uint8_t> before = packState(fresh);
        EXPECT_FALSE(unpackState(c.bytes.data(), c.bytes.size(), c.version, fresh)) << c.what;
        EXPECT_EQ(packState(fresh), before) << c.what;
    }
}

}  // namespace
