// watch.h: the host's watch mode (tessival --watch): the module file it loaded is watched,
// and each new build of it, once settled, is taken up by the reload sequence (reload.h).
//
// From the start the game runs from a private copy of the file (platform/module_copy.h), so
// that the build can overwrite the file itself at any time.
#ifndef TESSIVAL_WATCH_H
#define TESSIVAL_WATCH_H

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>

#include "host/change_detector.h"
#include "host/reload.h"
#include "platform/file_watch.h"
#include "platform/module_copy.h"

class ModuleWatch final : public ModuleLoader {
public:
    // started: the module as the start-up found and loaded it. Its file is watched from now
    // on, and it is swapped for a private copy of itself when one can be made.
    explicit ModuleWatch(void* started);
    ~ModuleWatch();
    ModuleWatch(const ModuleWatch&) = delete;
    ModuleWatch& operator=(const ModuleWatch&) = delete;

    // The module to create the first game from; owned by the watch from now on.
    void* module() const { return first; }
    // The path watched; empty when the system could not say where the module came from.
    const std::string& path() const { return filePath; }
    // From the first game's successful init on: the game the frame loop plays. catchUp, when
    // given (a replay), brings each new version to the replay's tick (Reloader::catchUpWith).
    GameStub& play(GameStub* game, const char* const args[4], char* errorText, int volume,
                   std::function<long(GameStub&)> catchUp = nullptr);
    // Once a frame, between ticks: looks at the file when it is due and reloads a settled new
    // build. True when the frame changed (ask the game for it again).
    bool poll();
    const Reloader* reloader() const { return reloading.get(); }
    // For the pad: a notice that reaches whichever version plays (once play has been called).
    static GameStubGamepadFn padNotice();

    CopyResult loadNew() override;
    void* find(void* module, const char* name) override;
    void unload(void* module) override;
    void prepare(void* module) override;

private:
    int64_t nowMs() const;
    void warnStaysLoaded();

    std::string filePath;
    void* first = nullptr;
    ModuleCopies copies;
    std::unique_ptr<FileWatch> watch;
    std::unique_ptr<ChangeDetector> detector;
    std::unique_ptr<Reloader> reloading;
    bool ownsFirst = false;  // first is a copy (unloaded through copies) or the original
    bool warnedStaysLoaded = false;
};

#endif
