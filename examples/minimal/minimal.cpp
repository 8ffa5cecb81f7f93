// minimal.cpp: the smallest complete game module for the Tessival host.
//
// Fills its 320x200 frame with one colour that changes every second, and ends by itself after
// five seconds (Escape ends it sooner). The palette is set and flagged once; no sound, no
// cursor. It takes no arguments. Build it as tessival.so (tessival.dll on Windows) and put its
// directory first in the host's module search: see the README.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "tessival/game_stub.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int width = 320;   // even
constexpr int height = 200;  // a multiple of 8
constexpr int seconds = 5;
// 6-bit red, green, blue: one colour for each second.
constexpr uint8_t colours[seconds][3] = {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}, {0, 63, 63}};

class MinimalGame : public GameStub {
public:
    int init(int, const char** args, char* errorText) override
    {
        // An absent argument reads "." in the first slot.
        if (std::strcmp(args[0], ".") != 0) {
            std::snprintf(errorText, errorTextSize, "The minimal example takes no arguments, not \"%s\".", args[0]);
            return 1;
        }
        std::memcpy(palette, colours, sizeof colours);
        started = Clock::now();
        return 0;
    }
    void shutdown() override {}
    VideoInfo getVideoInfo() override { return {width, height, pixels, palette, &paletteDirty, &cursorVisible}; }
    AudioHook getAudioHook(int, int, AudioLockFn) override { return {nullptr, nullptr}; }
    void mouseMove(int, int) override {}
    void input(int code, int pressed) override { quit = quit || (code == KeyEscape && pressed); }
    int isDone() override { return quit || elapsedSeconds() >= seconds; }
    void tick() override
    {
        // The host shows the palette from the frame in which it is first flagged.
        if (!paletteShown) {
            paletteDirty = 1;
            paletteShown = true;
        }
        std::memset(pixels, elapsedSeconds() % seconds, sizeof pixels);
    }

private:
    // Ticks come about 100 times a second, fewer on a slow machine: time is read, not counted.
    int elapsedSeconds() const
    {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count());
    }

    uint8_t pixels[width * height] = {};
    uint8_t palette[256 * 3] = {};
    uint8_t paletteDirty = 0;
    uint8_t cursorVisible = 0;
    bool paletteShown = false;
    bool quit = false;
    Clock::time_point started;
};

MinimalGame game;

}  // namespace

GAMESTUB_EXPORT GameStub* GameStub_create()
{
    return &game;
}

GAMESTUB_EXPORT const char* GameStub_usage()
{
    return "  (none: the minimal example shows five colours, a second each, and ends)\n";
}
