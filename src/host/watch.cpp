// watch.cpp: the watch mode declared in watch.h.
#include "host/watch.h"

#include <chrono>

#include "host/host_clock.h"
#include "host/log.h"
#include "platform/platform.h"

namespace {

// The reloader that plays: a pad notice is a plain function, with no room for a context.
Reloader* playingReloader = nullptr;

void forwardPadNotice(int open)
{
    if (playingReloader)
        playingReloader->gamepad(open);
}

}  // namespace

ModuleWatch::ModuleWatch(void* started) : filePath(modulePath(started)), first(started)
{
    if (filePath.empty()) {
        logLine("--watch: the system does not say which file the game module came from; nothing is watched");
        return;
    }
    const FileObservation loadedFile = observeFile(filePath);
    CopyResult copy = copies.load(filePath);
    if (copy.module) {
        unloadModule(started);
        first = copy.module;
        ownsFirst = true;
        if (moduleStillLoaded(filePath))
            warnStaysLoaded();
    } else {
        logLine("--watch: playing %s itself, not a copy: %s", filePath.c_str(), copy.reason.c_str());
    }
    watch = std::make_unique<FileWatch>(filePath);
    detector = std::make_unique<ChangeDetector>(loadedFile, nowMs());
}

ModuleWatch::~ModuleWatch()
{
    if (playingReloader == reloading.get())
        playingReloader = nullptr;
    // The reloader unloads the version that plays; the first one, if it never got that far.
    if (!reloading && first)
        unload(first);
}

int64_t ModuleWatch::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

GameStub& ModuleWatch::play(GameStub* game, const char* const args[4], char* errorText, int volume,
                            std::function<long(GameStub&)> catchUp)
{
    reloading = std::make_unique<Reloader>(*this, first, game, args, errorText, volume);
    reloading->catchUpWith(std::move(catchUp));
    playingReloader = reloading.get();
    return *reloading;
}

GameStubGamepadFn ModuleWatch::padNotice()
{
    return forwardPadNotice;
}

bool ModuleWatch::poll()
{
    if (!detector || !reloading)
        return reloading && reloading->takeFrameChange();
    const int64_t now = nowMs();
    const bool notified = watch->notified();
    if (detector->wantsObservation(now, notified)) {
        switch (detector->observe(observeFile(filePath), now)) {
        case ChangeVerdict::none: break;
        case ChangeVerdict::unusable:
            reloading->report("the game module " + filePath + " " + detector->unusableReason() + "; " +
                              (reloading->playing() ? "the old version plays on" : "waiting for the next build"));
            break;
        case ChangeVerdict::ready:
            if (reloading->reload() == ReloadResult::tryAgain)
                detector->changedDuringCopy(nowMs());
            break;
        }
    }
    return reloading->takeFrameChange();
}

CopyResult ModuleWatch::loadNew()
{
    return copies.load(filePath);
}

void* ModuleWatch::find(void* module, const char* name)
{
    return findSymbol(module, name);
}

void ModuleWatch::unload(void* module)
{
    if (module == first && !ownsFirst)
        unloadModule(module);
    else if (!copies.unload(module))
        warnStaysLoaded();
}

// Once a run: such a module still reloads (each copy has a name of its own), but every version
// stays in memory, and its unique symbols bind the later versions to the first one's.
void ModuleWatch::warnStaysLoaded()
{
    if (warnedStaysLoaded)
        return;
    warnedStaysLoaded = true;
    logLine("--watch: the game module stays in memory after its unload (it has unique symbols or thread-local "
            "destructors): build it with -fno-gnu-unique, or a build that rewrites %s in place may crash the game",
            filePath.c_str());
}

// The same clock as the first version had, going on from where it is.
void ModuleWatch::prepare(void* module)
{
    offerHostClock(findSymbol(module, "GameStub_useClock"));
}
