// reload.cpp: the reload sequence and the guarded game calls declared in reload.h.
#include "host/reload.h"

#include <string.h>

#include <chrono>

#include "SDL.h"

#include "host/audio.h"
#include "host/frame_check.h"
#include "host/host_clock.h"
#include "host/log.h"
#include "platform/crash_guard.h"

namespace {

// The dimmed palette of the wait: two fifths of each colour.
uint8_t dimmed(uint8_t component)
{
    return static_cast<uint8_t>(component * 2 / 5);
}

// The game's text, which may fill its buffer with no NUL.
std::string gameText(const char* text)
{
    return std::string(text, strnlen(text, errorTextSize));
}

template <typename Call>
bool runGuarded(Call& call, std::string& crash)
{
    return guardedCall([](void* context) { (*static_cast<Call*>(context))(); }, &call, crash);
}

}  // namespace

const ReloadFailure& reloadFailure(ReloadStep step)
{
    for (const ReloadFailure& failure : reloadFailures)
        if (failure.step == step)
            return failure;
    return reloadFailures[0];
}

Reloader::Reloader(ModuleLoader& source, void* current, GameStub* playing, const char* const args[4], char* text,
                   int soundVolume)
    : loader(source), module(current), game(playing), errorText(text), volume(soundVolume)
{
    for (int i = 0; i < 4; ++i)
        arguments[i] = args[i];
    padNotice = reinterpret_cast<GameStubGamepadFn>(loader.find(module, "GameStub_gamepad"));
    armCrashGuard();
}

Reloader::~Reloader()
{
    if (module && game)
        loader.unload(module);
}

template <typename Call>
bool Reloader::guarded(const char* name, Call call)
{
    std::string crash;
    if (runGuarded(call, crash))
        return true;
    dropCrashed(name, crash);
    return false;
}

int Reloader::init(int count, const char** args, char* text)
{
    int result = 1;
    if (game)
        guarded("init", [&] { result = game->init(count, args, text); });
    return result;
}

void Reloader::shutdown()
{
    if (game)
        guarded("shutdown", [&] { game->shutdown(); });
}

VideoInfo Reloader::getVideoInfo()
{
    if (game && guarded("getVideoInfo", [&] { video = game->getVideoInfo(); }))
        return video;
    uint8_t* pixels = keptPixels.empty() ? &emptyPixel : keptPixels.data();
    return VideoInfo{keptWidth, keptHeight, pixels, keptPalette, &keptPaletteDirty, &keptCursor};
}

AudioHook Reloader::getAudioHook(int frequency, int format, AudioLockFn lock)
{
    AudioHook hook = {nullptr, nullptr};
    if (game)
        guarded("getAudioHook", [&] { hook = game->getAudioHook(frequency, format, lock); });
    return hook;
}

void Reloader::mouseMove(int x, int y)
{
    if (game)
        guarded("mouseMove", [&] { game->mouseMove(x, y); });
}

void Reloader::input(int code, int pressed)
{
    if (game)
        guarded("input", [&] { game->input(code, pressed); });
}

int Reloader::isDone()
{
    int done = 0;
    if (game)
        guarded("isDone", [&] { done = game->isDone(); });
    return done;
}

void Reloader::tick()
{
    if (game)
        guarded("tick", [&] { game->tick(); });
}

void Reloader::gamepad(int open)
{
    padOpen = open != 0;
    tellPad();
}

void Reloader::tellPad()
{
    if (game && padNotice)
        guarded("GameStub_gamepad", [&] { padNotice(padOpen ? 1 : 0); });
}

bool Reloader::takeFrameChange()
{
    const bool changed = frameChanged;
    frameChanged = false;
    return changed;
}

void Reloader::report(const std::string& text)
{
    line = "tessival: " + text;
    logLine("%s", text.c_str());
    SDL_WM_SetCaption(line.c_str(), nullptr);
}

void Reloader::stopSound()
{
    // The barrier first: once it returns no callback of the old version runs, and closing the
    // device lets the next version open it with its own callback.
    stopAudio();
    closeAudio();
}

// The frame the wait shows: the playing version's last one, which its buffers still hold.
// Without one (the old version is gone and the new one never gave a frame) the frame kept
// before stays.
void Reloader::keepLastFrame()
{
    if (!video.pixels || !video.palette || video.width <= 0 || video.height <= 0 || video.width > maxFrameSide ||
        video.height > maxFrameSide)
        return;
    keptWidth = video.width;
    keptHeight = video.height;
    keptPixels.assign(video.pixels, video.pixels + size_t(video.width) * size_t(video.height));
    for (size_t i = 0; i < sizeof keptPalette; ++i)
        keptPalette[i] = dimmed(video.palette[i]);
    keptPaletteDirty = 1;
    keptCursor = video.cursorVisible ? *video.cursorVisible : 0;
}

void Reloader::dropCrashed(const char* call, const std::string& crash)
{
    // The crashed version is never called again, nor unloaded: its code may still be on the
    // audio thread's way out, and its destructors would run in a broken state.
    stopSound();
    keepLastFrame();
    game = nullptr;
    module = nullptr;
    fail(ReloadStep::call, std::string("in ") + call + ": " + crash, nullptr, nullptr);
}

ReloadResult Reloader::fail(ReloadStep step, const std::string& reason, void* newModule, GameStub* newGame)
{
    const ReloadFailure& failure = reloadFailure(step);
    if (failure.shutdownNew && newGame) {
        std::string crash;
        auto shutdownCall = [&] { newGame->shutdown(); };
        stopSound();
        if (!runGuarded(shutdownCall, crash))
            newModule = nullptr;
    }
    if (failure.unloadNew && newModule)
        loader.unload(newModule);
    report(std::string(failure.what) + (reason.empty() ? "" : ": " + reason) + "; " + failure.outcome);
    if (failure.oldPlaysOn)
        return ReloadResult::kept;
    game = nullptr;
    module = nullptr;
    frameChanged = true;
    return ReloadResult::waiting;
}

ReloadResult Reloader::reload()
{
    const auto started = std::chrono::steady_clock::now();
    const CopyResult copy = loader.loadNew();
    if (!copy.module)
        return copy.changed ? ReloadResult::tryAgain : fail(ReloadStep::load, copy.reason, nullptr, nullptr);
    auto create = reinterpret_cast<GameStubCreateFn>(loader.find(copy.module, "GameStub_create"));
    if (!create)
        return fail(ReloadStep::creator, "", copy.module, nullptr);
    GameStub* fresh = nullptr;
    std::string crash;
    auto createCall = [&] { fresh = create(); };
    if (!runGuarded(createCall, crash))
        return fail(ReloadStep::create, "it crashed: " + crash, nullptr, nullptr);
    if (!fresh)
        return fail(ReloadStep::create, "", copy.module, nullptr);

    // From here on the old version is let go.
    SaveOutcome saved = SaveOutcome::noExport;
    if (game) {
        stopSound();
        SavedState kept;
        auto save = reinterpret_cast<GameStubSaveStateFn>(loader.find(module, "GameStub_saveState"));
        auto saveCall = [&] {
            if (!catchUp)
                saved = saveGameState(save, kept);
        };
        auto shutdownCall = [&] { game->shutdown(); };
        keepLastFrame();
        // A crash while it is let go costs its state and its unload, not the new version.
        const bool clean = runGuarded(saveCall, crash) && runGuarded(shutdownCall, crash);
        state = clean ? kept : SavedState();
        if (clean)
            loader.unload(module);
        game = nullptr;
        module = nullptr;
        // Its buffers went with it.
        video = VideoInfo{};
    } else if (state.present) {
        // Saved by a version before a failed one: still the game's latest state.
        saved = SaveOutcome::saved;
    }

    // The replayed ticks start from the clock's start, as the replay did.
    if (catchUp)
        startHostClock(ClockKind::ticks);
    loader.prepare(copy.module);
    memset(errorText, 0, errorTextSize);
    int initResult = 1;
    auto initCall = [&] { initResult = fresh->init(4, arguments, errorText); };
    if (!runGuarded(initCall, crash))
        return fail(ReloadStep::init, "it crashed: " + crash, nullptr, nullptr);
    if (initResult != 0) {
        const std::string text = gameText(errorText);
        // Said now; the box at exit is for the version that plays.
        memset(errorText, 0, errorTextSize);
        return fail(ReloadStep::init, text, copy.module, nullptr);
    }
    module = copy.module;
    game = fresh;
    padNotice = reinterpret_cast<GameStubGamepadFn>(loader.find(module, "GameStub_gamepad"));
    ++loaded;

    std::string stateText;
    if (catchUp) {
        const long ticks = catchUp(*this);
        if (!game)
            return ReloadResult::waiting;
        stateText = ticks > 0 ? "the recorded input of ticks 1 to " + std::to_string(ticks) + " replayed"
                              : "no recorded tick to replay yet";
    } else {
        LoadOutcome taken = LoadOutcome::noState;
        auto load = reinterpret_cast<GameStubLoadStateFn>(loader.find(module, "GameStub_loadState"));
        if (!guarded("GameStub_loadState", [&] { taken = loadGameState(load, state); }))
            return ReloadResult::waiting;
        stateText = stateOutcomeText(saved, taken, state);
    }
    state = SavedState();

    // As after a first init: only a pad that is open is told of.
    if (padOpen)
        tellPad();
    if (!game)
        return ReloadResult::waiting;
    startAudio(*this, volume);
    if (!game)
        return ReloadResult::waiting;
    const VideoInfo shown = getVideoInfo();
    if (!game)
        return ReloadResult::waiting;
    const std::string problem = frameProblem(shown);
    if (!problem.empty()) {
        GameStub* dropped = game;
        void* droppedModule = module;
        return fail(ReloadStep::frame, problem, droppedModule, dropped);
    }
    frameChanged = true;
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    report("reloaded the game module (version " + std::to_string(loaded) + " of this run) in " + std::to_string(ms) +
           " ms; " + stateText);
    // The caption said what went wrong before; now nothing is.
    SDL_WM_SetCaption("Tessival", nullptr);
    return ReloadResult::reloaded;
}
