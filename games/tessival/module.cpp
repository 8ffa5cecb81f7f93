// module.cpp: the game as the host sees it: the GameStub object, its frame and palette
// buffers, the audio hook and lock, and GameStub_create. It turns input codes into the
// player's actions, real time into 10 ms game steps, and the state into pixels, palette and
// sound; it keeps the best score and theme between runs of real games. Time is the host's
// clock when the host gives one (so that a replayed game plays as it was recorded), its own
// steady clock otherwise. The rules, drawing,
// palette, synthesizer and the state file live in their own files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk.h"
#include "draw.h"
#include "tessival/game_stub.h"
#include "options.h"
#include "palette.h"
#include "pilot.h"
#include "rules.h"
#include "saved.h"
#include "synth.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t stepMilliseconds = 1000 / stepsPerSecond;
// A host stalled for longer than this many steps slows the game down instead of jumping it.
constexpr int maxStepsPerTick = 5;
constexpr uint32_t demoSeed = 20261231u;

// What the palette was last built from; a change of any part rebuilds and flags it.
struct PaletteLook {
    int theme = -1;
    int brightness = -1;
    int cycle = -1;
    bool operator!=(const PaletteLook& o) const {
        return theme != o.theme || brightness != o.brightness || cycle != o.cycle;
    }
};

// What the synthesizer was last told, so that the lock is taken only when something changed.
struct SoundLook {
    bool muted = false;
    bool music = false;
    int level = 0;
    bool operator!=(const SoundLook& o) const {
        return muted != o.muted || music != o.music || level != o.level;
    }
};

// Spreads a clock reading over all 32 bits (a step of a 64-bit mixing hash), so that games
// started a millisecond apart differ from their first wisp.
uint32_t seedFromMilliseconds(int64_t ms) {
    uint64_t x = static_cast<uint64_t>(ms) + 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return static_cast<uint32_t>(x ^ (x >> 31));
}

class TessivalGame final : public GameStub {
public:
    void useClock(TessivalClockFn now) {
        hostClock = now;
    }

    int init(int count, const char** args, char* errorText) override {
        if (!parseOptions(count, args, options, errorText, errorTextSize)) {
            return 1;
        }
        warn(options.warning);
        const auto now = Clock::now();
        // With the host's clock, which reads 0 here, each game is seeded when it starts.
        const uint32_t seed =
            options.demoSeconds > 0 || hostClock ? demoSeed : static_cast<uint32_t>(now.time_since_epoch().count());
        // The self-playing mode neither reads nor writes the state file: it plays the same
        // every time, and leaves the disk as it was.
        Saved saved;
        if (!demo()) {
            savedPath = statePath([](const char* name) -> const char* { return std::getenv(name); });
            if (!savedPath.empty()) {
                std::string warning;
                saved = loadSaved(savedPath, warning);
                warn(warning);
            }
        }
        startTitle(state, seed, options.themeGiven ? options.theme : saved.theme);
        state.best = saved.best;
        started = now;
        lastStep = 0;
        return 0;
    }

    void shutdown() override {
        {
            AudioLock hold(lock);
            silence(synth);
        }
        noteGameEnds();
        if (played) {
            keep();  // a game left by Escape or the window's close button counts too
        }
    }

    VideoInfo getVideoInfo() override {
        return {frameWidth, frameHeight, pixels, palette, &paletteDirty, &cursorVisible};
    }

    AudioHook getAudioHook(int frequency, int format, AudioLockFn lockFn) override {
        lock = lockFn;
        // The synthesizer makes only this one format; anything else is better silent than noise.
        if (frequency != sampleRate || format != audioSampleFormat) {
            return {nullptr, nullptr};
        }
        return {audioCallback, &synth};
    }

    void mouseMove(int x, int y) override {
        if (!demo()) {
            aimAt(state, x, y);
        }
    }

    void input(int code, int pressed) override {
        if (code == MouseLeft && !demo()) {
            setTrigger(state, pressed != 0);
        }
        if (!pressed) {
            return;
        }
        switch (code) {
        case KeyEscape:
            state.quit = true;
            break;
        case KeyP:
            pressPause(state);
            break;
        case KeyM:
            toggleMute(state);
            break;
        case KeyReturn:
        case KeySpace:
        case MouseRight:
            if (!demo()) {
                playerAction(code);
            }
            break;
        default:
            break;
        }
    }

    int isDone() override {
        return state.quit || (demo() && elapsed() >= int64_t{1000} * options.demoSeconds);
    }

    void tick() override {
        advance();
        if (noteGameEnds()) {
            keep();
        }
        updateSound();
        updatePalette();
        Frame frame{pixels, frameWidth, frameHeight};
        drawScene(state, frame, demo(), padOpen);
        cursorVisible = aiming(state) && !demo();
    }

    // From the host, through GameStub_gamepad.
    void gamepad(bool open) {
        padOpen = open;
    }

private:
    // Holds the host's audio lock for one scope; before the host has given its lock function
    // the callback cannot be running, so there is nothing to hold.
    class AudioLock {
    public:
        explicit AudioLock(AudioLockFn lockFn) : fn(lockFn) {
            if (fn) {
                fn(1);
            }
        }
        ~AudioLock() {
            if (fn) {
                fn(0);
            }
        }
        AudioLock(const AudioLock&) = delete;
        AudioLock& operator=(const AudioLock&) = delete;

    private:
        AudioLockFn fn;
    };

    bool demo() const {
        return options.demoSeconds > 0;
    }

    void playerAction(int code) {
        if (code == KeyReturn) {
            // The moment the player starts a game is what makes it differ from the last one.
            if (hostClock && (state.phase == Phase::Title || state.phase == Phase::GameOver)) {
                state.rng = seedFromMilliseconds(hostClock()) | 1u;
            }
            pressReturn(state);
        } else if (code == KeySpace) {
            const int theme = state.theme;
            pressSpace(state);
            // A theme is kept the moment it is chosen, not only after a game.
            if (state.theme != theme) {
                keep();
            }
        } else {
            nextHue(state);
        }
    }

    static void warn(const std::string& warning) {
        if (!warning.empty()) {
            std::fprintf(stderr, "%s\n", warning.c_str());
        }
    }

    // Notes that a real game has been played; true when one has just ended.
    bool noteGameEnds() {
        played = played || state.phase != Phase::Title;
        const bool ended = state.phase == Phase::GameOver && lastPhase != Phase::GameOver;
        lastPhase = state.phase;
        return ended;
    }

    // Writes the best score and theme after a real game or a change of theme; says once if it
    // cannot.
    void keep() {
        if (demo() || savedPath.empty()) {
            return;
        }
        std::string warning;
        if (!storeSaved(savedPath, {std::max(state.best, state.score), state.theme}, warning) && !warnedKeep) {
            warn(warning);
            warnedKeep = true;
        }
    }

    // Milliseconds since init.
    int64_t elapsed() const {
        if (hostClock) {
            return hostClock();
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    }

    void advance() {
        const int64_t now = elapsed();
        int steps = 0;
        while (now - lastStep >= stepMilliseconds && steps < maxStepsPerTick) {
            lastStep += stepMilliseconds;
            if (demo()) {
                pilotStep(state, pilot);
            }
            stepGame(state);
            ++steps;
        }
        if (steps == maxStepsPerTick) {
            lastStep = now;
        }
    }

    void updateSound() {
        const bool music = state.phase == Phase::Title || state.phase == Phase::Play;
        const SoundLook look{state.muted, music, state.level};
        if (state.sounds.count == 0 && !(look != soundLook)) {
            return;
        }
        {
            AudioLock hold(lock);
            if (look != soundLook) {
                setMuted(synth, look.muted);
                setMusic(synth, look.music, look.level);
            }
            for (int i = 0; i < state.sounds.count; ++i) {
                playSound(synth, state.sounds.sound[i], state.sounds.pitch[i]);
            }
        }
        soundLook = look;
        state.sounds.count = 0;
    }

    void updatePalette() {
        const PaletteLook look{state.theme, state.brightness, state.steps / 6 % cycleLength};
        if (look != paletteLook) {
            buildPalette(look.theme, look.brightness, look.cycle, palette);
            paletteDirty = 1;
            paletteLook = look;
        }
    }

    uint8_t pixels[frameWidth * frameHeight] = {};
    uint8_t palette[paletteBytes] = {};
    uint8_t paletteDirty = 0;
    uint8_t cursorVisible = 0;
    Options options;
    GameState state;
    Pilot pilot;
    Synth synth;
    AudioLockFn lock = nullptr;
    PaletteLook paletteLook;
    SoundLook soundLook;
    TessivalClockFn hostClock = nullptr;
    Clock::time_point started{};
    int64_t lastStep = 0;   // the clock's reading at the last step taken
    std::string savedPath;  // empty: nowhere to keep the state
    bool played = false;
    bool warnedKeep = false;
    Phase lastPhase = Phase::Title;
    bool padOpen = false;
};

// The one game object the module hands out; it lives as long as the module is loaded.
TessivalGame game;

}  // namespace

GAMESTUB_EXPORT GameStub* GameStub_create() {
    return &game;
}

// The host's clock, before init.
GAMESTUB_EXPORT void GameStub_useClock(TessivalClockFn now) {
    game.useClock(now);
}

// The host has opened a game pad (1) or lost it (0): the title names its buttons meanwhile.
GAMESTUB_EXPORT void GameStub_gamepad(int open) {
    game.gamepad(open != 0);
}

// The game's part of "tessival --help".
GAMESTUB_EXPORT const char* GameStub_usage() {
    return "  --demo SECONDS           the game plays itself for SECONDS (1 to 3600), then quits\n"
           "  --theme dusk|tide|ember  the starting colour theme\n"
           "Each option takes one of the two slots of a name and a value, in either order.\n";
}
