// reload.h: a rebuilt game module taken up while the host runs (tessival --watch).
//
// Reloader stands between the frame loop and the game: it is the GameStub the loop calls,
// forwarding each call to the running version through the crash guard, and it swaps the
// version underneath when a new build of the module file has settled. The sequence of a
// reload: the new copy is loaded and its game created while the old one still plays; only
// then the sound stops (and a callback in flight has ended), the old game's state is saved,
// it is shut down and unloaded, and the new one gets the same four arguments, the host's
// clock, its state back, the sound and its frame; in a replay, instead of the state, the
// recorded ticks the replay has run so far (catchUpWith). What happens when a step fails is the
// table reloadFailures: before the old version is touched, it plays on; after, the last
// frame stays on screen, dimmed, until the next build. Every outcome is one "tessival: "
// line on standard error; a failure's is also the window's caption until a reload succeeds.
//
// The loader is given, so that the unit tests run the sequence on games of their own.
#ifndef TESSIVAL_RELOAD_H
#define TESSIVAL_RELOAD_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "tessival/game_stub.h"
#include "host/state_transfer.h"
#include "platform/module_copy.h"

// Where the new versions come from; the host's reads the watched file (ModuleCopies).
class ModuleLoader {
public:
    virtual CopyResult loadNew() = 0;
    virtual void* find(void* module, const char* name) = 0;
    virtual void unload(void* module) = 0;
    // Called with each new version before its init: the host offers its clock here.
    virtual void prepare(void* module) = 0;

protected:
    ~ModuleLoader() = default;
};

// The steps at which a new version can fail.
enum class ReloadStep {
    load,     // the copy, its checks or the loader
    creator,  // no GameStub_create
    create,   // GameStub_create returned null (or crashed)
    init,     // init returned nonzero (or crashed)
    frame,    // the new frame cannot be shown
    call,     // a crash in any later call
};

struct ReloadFailure {
    ReloadStep step;
    const char* what;     // the failure, before the reason
    bool oldPlaysOn;      // the old version was not touched and goes on
    bool shutdownNew;     // the new game initialised: it gets its shutdown
    bool unloadNew;       // the new copy is unloaded (never after a crash in it)
    const char* outcome;  // the end of the line
};

// What happens after each failure; the reload code reads nothing else to decide.
// clang-format off
constexpr ReloadFailure reloadFailures[] = {
    {ReloadStep::load,    "cannot load the new build",                     true,  false, false, "the old version plays on"},
    {ReloadStep::creator, "the new build has no GameStub_create",          true,  false, true,  "the old version plays on"},
    {ReloadStep::create,  "the new build's GameStub_create gave no game",  true,  false, true,  "the old version plays on"},
    {ReloadStep::init,    "the new build's init failed",                   false, false, true,  "waiting for the next build"},
    {ReloadStep::frame,   "the new build's frame cannot be shown",         false, true,  true,  "waiting for the next build"},
    {ReloadStep::call,    "the game crashed",                              false, false, false, "waiting for the next build"},
};
// clang-format on

const ReloadFailure& reloadFailure(ReloadStep step);

enum class ReloadResult {
    reloaded,  // the new version plays
    kept,      // it failed before the old one was touched; the old one plays on
    waiting,   // no version plays: the last frame is shown dimmed until the next build
    tryAgain,  // the file changed while it was copied: try once it has settled again
};

class Reloader final : public GameStub {
public:
    // module and game: the version playing now, already initialised with args.
    // errorText is the host's buffer the game was given; volume, the player's, for each new
    // version's sound.
    Reloader(ModuleLoader& loader, void* module, GameStub* game, const char* const args[4], char* errorText,
             int volume);
    // Unloads the playing version (after the loop's shutdown); a crashed one stays loaded.
    ~Reloader();
    Reloader(const Reloader&) = delete;
    Reloader& operator=(const Reloader&) = delete;

    // The frame loop's calls. With no version playing: isDone is 0, input and ticks go
    // nowhere, and the frame is the last one, dimmed.
    int init(int count, const char** args, char* errorText) override;
    void shutdown() override;
    VideoInfo getVideoInfo() override;
    AudioHook getAudioHook(int frequency, int format, AudioLockFn lock) override;
    void mouseMove(int x, int y) override;
    void input(int code, int pressed) override;
    int isDone() override;
    void tick() override;

    // The host opened a game pad (1) or lost it (0): told to the version that plays, if it
    // exports GameStub_gamepad. A version taken up while a pad is open is told 1 after its
    // init, so each version hears of the pad as a module that was loaded once would.
    void gamepad(int open);

    // A replay under --watch: each new version is brought, right after its init and on a
    // clock started anew, to the tick the replay has reached by run (given this reloader as
    // the game, so that a crash on the way is caught), which returns the ticks it ran. The
    // old version's state is then neither saved nor handed over: the replayed input makes
    // the new version's state, exactly as a replay of it from the start would.
    void catchUpWith(std::function<long(GameStub&)> run) { catchUp = std::move(run); }
    // Takes up the new build; the line says what happened.
    ReloadResult reload();
    // True once after the frame (its size or its buffers) changed: ask getVideoInfo again.
    bool takeFrameChange();
    bool playing() const { return game != nullptr; }
    // One "tessival: " line on standard error and in the window's caption.
    void report(const std::string& text);
    // The last line said.
    const std::string& lastLine() const { return line; }
    // How many versions have been taken up, the first one included.
    int versions() const { return loaded; }

private:
    template <typename Call>
    bool guarded(const char* name, Call call);
    ReloadResult fail(ReloadStep step, const std::string& reason, void* newModule, GameStub* newGame);
    void keepLastFrame();
    void dropCrashed(const char* call, const std::string& crash);
    void stopSound();
    void tellPad();

    ModuleLoader& loader;
    void* module;
    GameStub* game;                         // null while waiting for a build
    GameStubGamepadFn padNotice = nullptr;  // the playing version's GameStub_gamepad
    bool padOpen = false;
    const char* arguments[4];
    char* errorText;
    int volume;
    VideoInfo video = {};
    SavedState state;
    std::function<long(GameStub&)> catchUp;
    bool frameChanged = false;
    int loaded = 1;
    std::string line;
    // The last frame, kept for the wait.
    int32_t keptWidth = 0;
    int32_t keptHeight = 0;
    std::vector<uint8_t> keptPixels;
    uint8_t keptPalette[768] = {};
    uint8_t keptPaletteDirty = 0;
    uint8_t keptCursor = 0;
    uint8_t emptyPixel = 0;
};

#endif
