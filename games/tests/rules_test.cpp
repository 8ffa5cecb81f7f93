// Tests of the game's rules and of the self-playing pilot, step by step without a clock.
#include <gtest/gtest.h>

#include "palette.h"
#include "pilot.h"
#include "rules.h"

namespace {

// The round is reached through the title and Return, with a fixed seed so that it repeats. Sounds
// queued on the way are dropped, and `queued` then sees only those the test itself causes.
GameState playing() {
    GameState state;
    startTitle(state, 7, 0);
    pressReturn(state);
    state.spawnTimer = 1 << 30;  // no wisps but the test's own
    state.sounds.count = 0;
    return state;
}

// A still wisp straight above the lantern, where a bolt fired straight up will meet it.
void placeWisp(GameState& state, int hue, int size, float y) {
    // Slot 0 is overwritten whatever it held. The last four values are 0 so that the wisp stays
    // put; a test that needs it to fall sets `fall` afterwards.
    state.wisps[0] = {true, hue, size, static_cast<float>(lanternX), y, 0.0f, 0.0f, 0.0f, 0.0f};
}

// Popped or landed wisps keep their slot in the array with `alive` cleared, so the flags have to
// be counted.
int aliveWisps(const GameState& state) {
    int count = 0;
    for (const Wisp& w : state.wisps) {
        count += w.alive;
    }
    return count;
}

// The trigger is held for a single step to fire one bolt. The 100 steps after it give the bolt
// time to meet the wisp or leave the sky, so the caller can check the outcome at once.
void fireUpAndWait(GameState& state) {
    aimAt(state, lanternX, 0);
    setTrigger(state, true);
    stepGame(state);
    setTrigger(state, false);
    for (int i = 0; i < 100; ++i) {
        stepGame(state);
    }
}

bool queued(const GameState& state, Sound sound) {
    // Only the first `count` entries are valid: emptying the queue just sets `count` to 0 and
    // leaves old sounds behind in the array.
    for (int i = 0; i < state.sounds.count; ++i) {
        if (state.sounds.sound[i] == sound) {
            return true;
        }
    }
    return false;
}

TEST(Rules, ReturnPauseAndGameOverMoveBetweenPhases) {
    GameState state;
    startTitle(state, 7, 0);
    EXPECT_FALSE(aiming(state));
    pressReturn(state);
    ASSERT_EQ(state.phase, Phase::Play);
    EXPECT_TRUE(aiming(state));
    EXPECT_EQ(state.light, maxLight);

    placeWisp(state, 0, 3, 50.0f);
    // The wisp is given a speed before the pause; a still one would pass the check below even if
    // pausing did not stop it.
    state.wisps[0].fall = 1.0f;
    pressPause(state);
    ASSERT_EQ(state.phase, Phase::Paused);
    EXPECT_FALSE(aiming(state));
    for (int i = 0; i < 50; ++i) {
        stepGame(state);
    }
    EXPECT_EQ(state.wisps[0].y, 50.0f) << "nothing moves while paused";
    pressReturn(state);
    EXPECT_EQ(state.phase, Phase::Play) << "Return resumes too";

    // With a light of 1 the first landing ends the round. The score is set by hand, to be found
    // again as the best.
    state.light = 1;
    state.score = 120;
    // The loop stops at the very step the phase changes, so the next Return falls inside the lock.
    // The limit of 200 keeps a failure from looping forever.
    for (int i = 0; i < 200 && state.phase == Phase::Play; ++i) {
        stepGame(state);
    }
    ASSERT_EQ(state.phase, Phase::GameOver) << "a wisp reaching the ground put out the last light";
    EXPECT_EQ(state.best, 120);
    pressReturn(state);
    EXPECT_EQ(state.phase, Phase::GameOver) << "Return is ignored just after the game ends";
    for (int i = 0; i < gameOverLock; ++i) {
        stepGame(state);
    }
    pressReturn(state);
    EXPECT_EQ(state.phase, Phase::Play);
    EXPECT_EQ(state.score, 0);
    EXPECT_EQ(state.best, 120);
}

// A size 3 wisp of hue 0 hit by a bolt of hue 1 becomes two of size 2, in slots 0 and 1. At size 1
// it cannot get smaller, so one wisp stays with another hue.
TEST(Rules, BoltOfTheWispsHuePopsItAnyOtherSplitsIt) {
    struct Case {
        int wispHue, boltHue, size;
        int wispsAfter, sizeAfter;  // sizeAfter of wisps[1], or of wisps[0] when it stays
        bool scores;
    };
    constexpr Case cases[] = {
        {1, 1, 3, 0, 0, true},  {2, 2, 1, 0, 0, true},   // matching: popped
        {0, 1, 3, 2, 2, false}, {0, 2, 2, 2, 1, false},  // wrong hue: split in two smaller
        {0, 1, 1, 1, 1, false},                          // the smallest changes hue instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wisp hue " << c.wispHue << " size " << c.size << ", bolt hue "
                                        << c.boltHue);
        GameState state = playing();
        state.hue = c.boltHue;
        // Starting from 3 shows both outcomes: a matching hit makes it 4, a wrong one sets it back
        // to 0.
        state.chain = 3;
        placeWisp(state, c.wispHue, c.size, 60.0f);
        fireUpAndWait(state);
        EXPECT_EQ(aliveWisps(state), c.wispsAfter);
        EXPECT_EQ(state.score > 0, c.scores);
        EXPECT_EQ(state.chain, c.scores ? 4 : 0);
        if (c.wispsAfter == 2) {
            EXPECT_EQ(state.wisps[0].size, c.sizeAfter);
            EXPECT_EQ(state.wisps[1].size, c.sizeAfter);
        } else if (c.wispsAfter == 1) {
            EXPECT_NE(state.wisps[0].hue, c.wispHue);
        }
        EXPECT_TRUE(queued(state, c.scores ? Sound::Pop : Sound::Split));
    }
}

TEST(Rules, HitsInARowMultiplyTheScoreAndAMissEndsTheRun) {
    GameState state = playing();
    // The light starts at half so that what the pops give back is not cut off at the maximum,
    // which would spoil the sum at the end.
    state.light = maxLight / 2;
    int last = 0;
    for (int hit = 0; hit < 3; ++hit) {
        placeWisp(state, 0, 3, 60.0f);
        fireUpAndWait(state);
        // The three hits bring 10, 20 and 30 points, so the gain is measured from the score before
        // each shot.
        EXPECT_EQ(state.score - last, 10 * (hit + 1));
        last = state.score;
    }
    fireUpAndWait(state);  // nothing there: the bolt leaves the sky
    EXPECT_EQ(state.chain, 0);
    EXPECT_EQ(state.light, maxLight / 2 - 4 * levelCurve(1).shotCost + 3 * popLight)
        << "four shots cost light, three pops gave some back";
}

TEST(Rules, LandingWispsDrainTheLightOnlyInPlay) {
    GameState state = playing();
    // Six above the ground and falling, the wisp lands within the one step taken below.
    placeWisp(state, 0, 2, groundY - 6.0f);
    state.wisps[0].fall = 1.0f;
    stepGame(state);
    EXPECT_EQ(state.light, maxLight - landingCost(1, 2));
    EXPECT_TRUE(queued(state, Sound::Thud));

    // The same landing on the title removes the wisp but leaves the light full.
    GameState title;
    startTitle(title, 7, 0);
    placeWisp(title, 0, 2, groundY - 6.0f);
    title.wisps[0].fall = 1.0f;
    stepGame(title);
    EXPECT_FALSE(title.wisps[0].alive);
    EXPECT_EQ(title.light, maxLight);
}

TEST(Rules, FlarePopsEveryWispOfTheLanternsHueUntilNoneAreLeft) {
    GameState state = playing();
    state.hue = 2;
    for (int i = 0; i < 6; ++i) {
        // The hues run 0, 1, 2, 0, 1, 2, so slots 2 and 5 match the lantern and four wisps remain.
        // The two pops are expected to bring 20 points together.
        state.wisps[i] = {true, i % hueCount, 2, 40.0f + 30.0f * i, 80.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    pressSpace(state);
    EXPECT_EQ(aliveWisps(state), 4);
    for (const Wisp& w : state.wisps) {
        EXPECT_TRUE(!w.alive || w.hue != 2);
    }
    EXPECT_EQ(state.flares, startFlares - 1);
    EXPECT_EQ(state.score, 2 * 2 * 5);
    // With no flares left the same key must pop nothing and only show the notice.
    state.flares = 0;
    pressSpace(state);
    EXPECT_EQ(aliveWisps(state), 4);
    EXPECT_EQ(state.notice, Notice::NoFlares);
}

TEST(Rules, EnoughPopsRaiseTheLevelAndGiveAFlare) {
    GameState state = playing();
    // The count is copied first, since `state` changes as the wisps are popped and the loop needs
    // a fixed end.
    const int pops = state.popsToLevel;
    for (int i = 0; i < pops; ++i) {
        placeWisp(state, 0, 1, 60.0f);
        fireUpAndWait(state);
    }
    EXPECT_EQ(state.level, 2);
    EXPECT_EQ(state.flares, startFlares + 1);
    EXPECT_EQ(state.notice, Notice::Level);
}

TEST(Rules, PaletteFadesInAtStartAndDimsWhilePaused) {
    GameState state;
    startTitle(state, 7, 0);
    EXPECT_EQ(state.brightness, 0);
    for (int i = 0; i < 100; ++i) {
        stepGame(state);
    }
    EXPECT_EQ(state.brightness, fullBrightness);
    pressReturn(state);
    pressPause(state);
    for (int i = 0; i < 100; ++i) {
        stepGame(state);
    }
    // The fade must settle exactly on the target for the pause, neither stopping short nor running
    // past it.
    EXPECT_EQ(state.brightness, targetBrightness(Phase::Paused));
    EXPECT_LT(state.brightness, fullBrightness);
}

TEST(Rules, OnlyTheFirstRoundOpensWithTheSplitHint) {
    GameState state;
    startTitle(state, 7, 0);
    pressReturn(state);
    EXPECT_EQ(state.notice, Notice::SplitHint);
    for (int i = 0; i < 3 * stepsPerSecond; ++i) {
        stepGame(state);
    }
    EXPECT_EQ(state.notice, Notice::SplitHint) << "still there after 3 s, long enough to read";
    // Taking the light away ends the round in the next step; the lock then has to run out before
    // Return starts another.
    state.light = 0;
    stepGame(state);
    for (int i = 0; i < gameOverLock; ++i) {
        stepGame(state);
    }
    pressReturn(state);
    ASSERT_EQ(state.phase, Phase::Play);
    EXPECT_EQ(state.notice, Notice::None) << "the next round starts without it";
}

TEST(Rules, SpaceOutsidePlayChangesTheTheme) {
    GameState state;
    startTitle(state, 7, 0);
    for (int i = 1; i <= themeCount; ++i) {
        pressSpace(state);
        // Starting from theme 0, three presses give 1, 2 and 0 again.
        EXPECT_EQ(state.theme, i % themeCount);
    }
}

// The self-playing mode plays for real: it starts a round, hits wisps and keeps going.
TEST(Pilot, StartsARoundAndScoresOnItsOwn) {
    GameState state;
    Pilot pilot;
    // The fixed seed makes the minute of play the same on each run, so the limits below are met or
    // missed reliably.
    startTitle(state, 20261231u, 0);
    int playSteps = 0;
    int bestScore = 0;
    for (int step = 0; step < 60 * stepsPerSecond; ++step) {
        // The pilot acts before the step, so its input takes effect in that step. The sound queue
        // is emptied each time, as nothing here plays it.
        pilotStep(state, pilot);
        stepGame(state);
        state.sounds.count = 0;
        playSteps += state.phase == Phase::Play;
        // A new round sets the score back to 0, so the highest one is kept along the way.
        bestScore = std::max(bestScore, state.score);
    }
    // Out of 60 seconds more than 50 must be spent in play, which leaves under 10 for the title
    // and any game over.
    EXPECT_GT(playSteps, 50 * stepsPerSecond);
    EXPECT_GE(bestScore, 500);
    EXPECT_GE(state.level, 2);
}

}  // namespace
