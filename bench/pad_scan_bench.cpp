// pad_scan_bench.cpp: what one look for a game pad costs the frame it runs in: padScan with
// its time come, on the real SDL 1.2 the binary runs on (classic, or sdl12-compat preloaded;
// scripts/bench runs it on both). The joystick subsystem is stopped and started again and
// the chosen pad opened, as between two frames of the host.
#include <benchmark/benchmark.h>

#include "SDL.h"

#include "tessival/game_stub.h"
#include "host/gamepad.h"

namespace {

// Takes the releases a lost pad gives, and nothing else.
class QuietGame final : public GameStub {
public:
    int init(int, const char**, char*) override { return 0; }
    void shutdown() override {}
    VideoInfo getVideoInfo() override { return VideoInfo{}; }
    AudioHook getAudioHook(int, int, AudioLockFn) override { return AudioHook{nullptr, nullptr}; }
    void mouseMove(int, int) override {}
    void input(int, int) override {}
    int isDone() override { return 0; }
    void tick() override {}
};

void padScanOnThisSdl(benchmark::State& state)
{
    if (SDL_Init(0) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    QuietGame game;
    Gamepad pad;
    uint32_t now = 0;
    padStart(pad, PadSettings(), nullptr, now);
    for (auto _ : state) {
        now += padScanPeriodMs;
        padScan(pad, now, game);
    }
    const SDL_version* linked = SDL_Linked_Version();
    state.SetLabel(std::string(linked->patch >= 50 ? "sdl12-compat" : "classic SDL") + ", " +
                   std::to_string(SDL_NumJoysticks()) + " pad(s)");
    SDL_Quit();
}
BENCHMARK(padScanOnThisSdl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
