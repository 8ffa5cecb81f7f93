// rules.h: the game's state and rules, one fixed 10 ms step at a time. Wisps of three hues
// drift down towards the lantern's ground; the player fires bolts of the lantern's hue at
// them. A bolt of the wisp's own hue pops it, any other hue splits it; wisps that reach the
// ground drain the lantern's light, and the game ends when it goes out.
// Pure logic: no drawing, no sound output (only a queue of sounds to play), no clock.
#ifndef TESSIVAL_GAME_RULES_H
#define TESSIVAL_GAME_RULES_H

#include <array>
#include <cstdint>

#include "frame.h"

enum class Phase { Title, Play, Paused, GameOver };

constexpr int stepsPerSecond = 100;
constexpr int hueCount = 3;
constexpr int groundY = 184;  // the first row of ground
constexpr int lanternX = frameWidth / 2;
constexpr int lanternY = 172;            // the globe's centre
constexpr float launchY = lanternY - 8;  // bolts leave from the top of the globe
constexpr int maxLight = 1000;           // in tenths of a percent, so that a shot can cost very little
constexpr int startFlares = 3;
constexpr int maxFlares = 5;
constexpr float boltSpeed = 4.5f;  // pixels per step
constexpr int fireCooldown = 14;   // steps between shots while the button is held
constexpr int gameOverLock = 60;   // steps before Return may start again
constexpr int popLight = 30;       // light a pop gives back

// How hard one level is. Level 1 is slow and forgiving enough to learn the controls on; the
// curve steepens over levels 2 and 3, and from level 4 on every level is faster than the last.
struct LevelCurve {
    int spawnInterval;          // mean steps between two wisps from the sky
    float fallMin, fallSpread;  // a new wisp's speed, pixels per step: fallMin + up to fallSpread
    float splitSpeedup;         // a split wisp's children fall this much faster than it did
    int landing[3];             // light lost when a wisp of size 1, 2 or 3 lands
    int shotCost;               // light each bolt costs
    int pops;                   // pops that end the level
};

// Sounds the rules ask for; the synthesizer plays them.
enum class Sound : uint8_t { Fire, Pop, Split, Thud, Flare, Swap, Empty, LevelUp, Start, Pause, GameOver, Count };

// What happened this step that a banner should tell.
enum class Notice : uint8_t { None, Level, NoFlares, Theme, SplitHint };

struct Wisp {
    bool alive;
    int hue;
    int size;  // 3 large .. 1 small
    float baseX, y;
    float fall;  // pixels per step
    float swayPhase, swayRate, swayWidth;
};

struct Bolt {
    bool alive;
    int hue;
    float x, y, vx, vy;
};

struct Spark {
    int life;  // steps left; 0 is free
    uint8_t colour;
    float x, y, vx, vy;
};

struct SoundQueue {
    static constexpr int capacity = 16;
    Sound sound[capacity];
    int8_t pitch[capacity];  // semitones above the sound's own pitch
    int count;
};

struct GameState {
    Phase phase = Phase::Title;
    uint32_t rng = 1;
    int phaseSteps = 0;  // steps since the phase began
    int steps = 0;       // steps since start, for animation
    float aimX = lanternX, aimY = 80;
    int hue = 0;
    bool triggerHeld = false;
    int cooldown = 0;
    int light = maxLight;
    int score = 0;
    int best = 0;
    int chain = 0;  // hits in a row without a miss or a wrong hue
    int level = 1;
    int popsToLevel = 0;
    int rounds = 0;  // started since the title first showed
    int flares = startFlares;
    int spawnTimer = 0;
    int theme = 0;
    bool muted = false;
    bool quit = false;
    int brightness = 0;  // of the palette, rising from black at start
    Notice notice = Notice::None;
    int noticeSteps = 0;
    std::array<Wisp, 40> wisps{};
    std::array<Bolt, 8> bolts{};
    std::array<Spark, 200> sparks{};
    SoundQueue sounds{};
};

void startTitle(GameState& state, uint32_t seed, int theme);

// The player's actions, one for each thing a key or button does.
void pressReturn(GameState& state);
void pressPause(GameState& state);
void pressSpace(GameState& state);  // a flare in play; the next colour theme elsewhere
void toggleMute(GameState& state);
void setTrigger(GameState& state, bool held);
void nextHue(GameState& state);
void aimAt(GameState& state, int x, int y);

void stepGame(GameState& state);

// True while the player aims: the host's cursor is shown then.
bool aiming(const GameState& state);
int wispRadius(int size);
LevelCurve levelCurve(int level);
// Light lost when a wisp of this size lands on this level.
int landingCost(int level, int size);
// Where the wisp will be after the given number of steps, if nothing hits it.
void wispPosition(const Wisp& wisp, float after, float& x, float& y);
// The score multiplier: 1 + hits in a row, at most 8.
int multiplier(const GameState& state);
// Palette brightness the phase fades towards.
int targetBrightness(Phase phase);

#endif
