// main.cpp: the host from start to end.
//
// Loads the game module, creates and initialises the game, opens the OpenGL window, runs the
// frame loop and shuts everything down in a fixed order; showErrorBox shows the game's error
// text once the process is ending. Every refusal is one line on standard error and status 1.
// Input, sound, the picture (src/render/screen.h: every GL call), the frame checks, SDL's
// start and the stop signals live in their own files; the operating system is reached only
// through src/platform.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "SDL.h"

#include "host/audio.h"
#include "host/command_line.h"
#include "host/display_mode.h"
#include "host/error_box.h"
#include "host/frame_pacer.h"
#include "host/frame_check.h"
#include "host/gamepad.h"
#include "host/headless.h"
#include "host/host_clock.h"
#include "host/input.h"
#include "host/log.h"
#include "host/screenshot.h"
#include "host/sdl_start.h"
#include "host/session.h"
#include "host/settings.h"
#ifdef __EMSCRIPTEN__
// A page's files do not change while it runs, and the command line refuses --watch there.
struct ModuleWatch;
#else
#include "host/watch.h"
#endif
#include "platform/platform.h"
#include "platform/stop_signals.h"
#include "render/screen.h"
#include "tessival/game_stub.h"

#ifdef __EMSCRIPTEN__
#include "host/page_loop.h"
#include "platform/web.h"
#endif

namespace {

// Unloads the module on every way out of main once it has loaded.
struct ModuleOwner {
    void* handle;
    ~ModuleOwner()
    {
        if (handle)
            unloadModule(handle);
    }
    ModuleOwner(const ModuleOwner&) = delete;
    ModuleOwner& operator=(const ModuleOwner&) = delete;
};

// Catches the stop signals from the first moment, so that even a game stuck in its init can be
// ended, and gives them back on every way out of main: the error box at exit is then ended by
// one signal, as any program's would be.
struct StopSignals {
    StopSignals() { catchStopSignals(); }
    ~StopSignals() { releaseStopSignals(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
};

// The game always gets four entries: absent first and third ones read ".", absent second and
// fourth ones null; argv[0] and anything after the fourth argument are not passed on.
void buildArguments(int argc, char** argv, const char* args[4])
{
    args[0] = argc > 1 ? argv[1] : ".";
    args[1] = argc > 2 ? argv[2] : nullptr;
    args[2] = argc > 3 ? argv[3] : ".";
    args[3] = argc > 4 ? argv[4] : nullptr;
}

std::string cannotOpenWindow()
{
    return std::string("cannot open an OpenGL window: ") + SDL_GetError();
}

// Hides the system pointer, names the window, takes the game's frame description, checks it
// and opens the window (or fullscreen) for it. Empty when the window is open with its GL
// context, probed; otherwise the line that says why there is none.
std::string openWindow(GameStub& game, VideoInfo& video, Display& display, Screen& screen, const Settings& settings)
{
    // Classic SDL crashes inside SDL_GL_SetAttribute when its video did not start.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return cannotOpenWindow();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_WM_SetCaption(hostTitle, nullptr);
    video = game.getVideoInfo();
    // Before any window or texture is sized from it.
    const std::string problem = frameProblem(video);
    if (!problem.empty())
        return problem;
    // A frame off the shape rule breaks the module contract: the host stops as on a failed
    // assertion, with the line that says why instead of a line of its source.
    const std::string shape = frameShapeProblem(video);
    if (!shape.empty()) {
        logLine("%s", shape.c_str());
        abort();
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out: the window is that size, with no desktop to fit into and
    // nothing remembered, and the browser's animation frames are the vsync. A browser goes
    // fullscreen only soon after a key or a click, never at start. SDL sets a GL mode even
    // where the browser gives no WebGL, so the context is asked for itself.
    if (!webGlProblem().empty())
        return webGlProblem();
    Size page{0, 0};
    pageCanvasSize(page.width, page.height);
    if (settings.fullscreen)
        logLine("fullscreen = yes: the browser allows fullscreen only after a key or a click: "
                "press F11 or the page's fullscreen button");
    if (!openDisplay(display, settings.scale, false, Size{video.width, video.height}, WindowMemory{}, false, page))
        return cannotOpenWindow();
    // Each step is an animation frame, which follows the display as a swap with vsync does:
    // the pacing runs the ticks due in it, more than one when the display is slower.
    display.swapWaits = true;
    if (!webGlProblem().empty())
        return webGlProblem();
#else
    if (!openDisplay(display, settings.scale, settings.fullscreen, Size{video.width, video.height},
                     settings.rememberWindow ? loadWindowMemory() : WindowMemory{}, settings.vsync))
        return cannotOpenWindow();
#endif
    // The limits are known only once there is a context.
    screen.probe();
    limitToViewport(display, screen.caps.maxViewport);
    return textureProblem(video.width, video.height, screen.caps.npot, screen.caps.maxTextureSize);
}

// What the frame loop keeps from one iteration to the next.
struct Loop {
    Loop(Display& shown, Screen& drawn, const Settings& chosen, Session& run, GameStub& game)
        : display(shown), screen(drawn), settings(chosen), session(run), liveInput(run.liveInput(game))
    {
    }
    Display& display;
    Screen& screen;
    const Settings& settings;
    Session& session;
    GameStub& liveInput;  // the game, or what records or drops its input
    HostKeys keys;
    Gamepad pad;
    FramePacer pacer;
    bool windowLost = false;
    bool shownShotWanted = false;  // F12 for the picture as shown: read once the frame is drawn
};

void handleKey(GameStub& game, const VideoInfo& video, Loop& loop, const SDL_KeyboardEvent& key)
{
    const int pressed = key.type == SDL_KEYDOWN ? 1 : 0;
    switch (hostKey(loop.keys, key.keysym.sym, key.keysym.mod, pressed)) {
    case HostKey::none: translateKey(&game, key.keysym.sym, pressed); break;
#ifdef __EMSCRIPTEN__
    // The browser owns fullscreen: the window follows the canvas's new size.
    case HostKey::toggleFullscreen: togglePageFullscreen(); break;
#else
    case HostKey::toggleFullscreen: requestFullscreenToggle(loop.display); break;
#endif
    case HostKey::screenshot:
        if (loop.settings.screenshot == ScreenshotMode::shown)
            loop.shownShotWanted = true;
        else
            takeScreenshot(loop.settings.screenshots, video);
        break;
    case HostKey::taken: break;
    }
}

bool isInputEvent(Uint8 type)
{
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: return true;
    default: return false;
    }
}

// Handles every queued event; true when one of them was a quit. The drain goes on after a
// quit so that the input queued behind it still reaches the game. Resizes and fullscreen
// toggles only change the geometry here; the video mode follows once, after the drain.
bool drainEvents(GameStub& game, const VideoInfo& video, Loop& loop)
{
    bool quit = false;
    // Paused, the game gets no input: what arrives meanwhile is dropped, not kept for later.
    const bool paused = loop.pacer.effect.paused;
    Point padPointer;
    if (!paused && padStep(loop.pad, SDL_GetTicks(), loop.display.geometry, game, &padPointer))
        loop.screen.moveCursor(padPointer);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (paused && isInputEvent(event.type))
            continue;
        if (padEvent(loop.pad, event, loop.display.geometry, game))
            continue;
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(game, video, loop, event.key); break;
        case SDL_MOUSEMOTION:
            loop.screen.moveCursor(translateMotion(&game, loop.display.geometry, event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN: translateButton(&game, event.button.button, 1); break;
        case SDL_MOUSEBUTTONUP: translateButton(&game, event.button.button, 0); break;
        case SDL_QUIT: quit = true; break;
        case SDL_VIDEORESIZE: requestResize(loop.display, event.resize.w, event.resize.h); break;
        case SDL_ACTIVEEVENT: noteActiveEvent(loop.pacer, event.active.gain, event.active.state); break;
        default: break;
        }
    }
    return quit;
}

// Before each tick, and while a tick is waited for: the game's own end, the input queued so
// far and the mode it asks for; false when the loop ends.
bool drainInput(GameStub& game, const VideoInfo& video, Loop& loop)
{
    if (game.isDone())
        return false;
    if (drainEvents(loop.liveInput, video, loop))
        return false;
    switch (applyDisplayMode(loop.display)) {
    case ModeChange::none: break;
    case ModeChange::resized: loop.screen.rebuildAfterModeChange(ContextChange::resized); break;
    case ModeChange::newMode: loop.screen.rebuildAfterModeChange(ContextChange::maybeNew); break;
    case ModeChange::noWindow: loop.windowLost = true; return false;
    }
    return true;
}

// One iteration of the frame loop, which never sleeps: the ticks the pacing says are due, each
// after a drain of the input, then one draw; while a tick is waited for, only the drain. step
// says how to sleep before the next. False when the loop ends.
bool runFrame(GameStub& game, const VideoInfo& video, Loop& loop, FrameStep& step)
{
    step = nextStep(loop.pacer);
    // A recorded or replayed game gets its input right before a tick only, so that every input
    // it received belongs to a tick of the recording, the last ones included.
    if (step.ticks == 0 && loop.session.recordsOrReplays())
        return true;
    for (int i = 0; i < (step.ticks > 0 ? step.ticks : 1); ++i) {
        if (!drainInput(game, video, loop))
            return false;
        // The drain may have paused the game.
        if (step.ticks == 0 || loop.pacer.effect.paused)
            break;
        // Once a tick is certain: a recorded run feeds that tick's input here.
        if (!loop.session.beforeTick(game))
            return false;
        game.tick();
        advanceHostClock();
        // Before the upload takes the palette's flag.
        if (!loop.session.afterTick(video))
            return false;
    }
    if (!step.draw)
        return true;
    loop.screen.upload(video);
    loop.screen.dimmed = loop.pacer.effect.paused;
    loop.screen.draw(loop.display.geometry, pictureFilter(loop.settings.scale, loop.settings.filter),
                     *video.cursorVisible != 0);
    if (loop.shownShotWanted) {
        loop.shownShotWanted = false;
        takeShownScreenshot(loop.settings.screenshots, loop.screen, loop.display.geometry);
    }
    SDL_GL_SwapBuffers();
    return true;
}

// Between two iterations: after ticks, the pads may come and go (classic's pause is shortened
// by the time that takes), then the sleep the step asked for.
void pauseAfter(Loop& loop, const FrameStep& step)
{
    if (step.ticks == 0) {
        sleepAfter(step);
        return;
    }
    const bool classic = step.sleep == SleepKind::classic;
    const uint32_t left = padScanInPause(loop.pad, loop.liveInput, classic ? framePauseMs : 0);
    if (classic)
        SDL_Delay(left);
    else
        sleepAfter(step);
}

// The sound stops, and a callback still running has finished, before the game frees what
// it reads.
void stopGame(GameStub& game)
{
    stopAudio();
    game.shutdown();
}

// A reload, or the wait after a failed one, brings a frame of its own: shown in the window as
// it is, with textures made anew for a new size, and black until its palette comes.
void takeNewFrame(GameStub& game, VideoInfo& video, Loop& loop)
{
    const VideoInfo next = game.getVideoInfo();
    if (next.width != video.width || next.height != video.height) {
        changeFrame(loop.display, Size{next.width, next.height});
        loop.screen.rebuildAfterModeChange(ContextChange::maybeNew);
    }
    video = next;
    static const uint8_t black[768] = {};
    loop.screen.frame.setPalette(black);
}

// Runs the frame loop and shuts the game down; false when the loop ended because the window
// was lost. The screen's textures go after the game's shutdown and before SDL_Quit, while
// their GL context still exists. A stop signal ends the loop as a closed window does. Under
// --watch the watch looks for a new build between frames.
bool playGame(const Settings& settings, GameStub& game, VideoInfo& video, Display& display, Screen& screen,
              Session& session, GameStubGamepadFn padNotice, ModuleWatch* watch)
{
    Loop loop{display, screen, settings, session, game};
    padStart(loop.pad, settings.pad, padNotice, SDL_GetTicks());
    screen.buildTextures();
    screen.moveCursor(Point{display.geometry.window.width / 2, display.geometry.window.height / 2});
    startPacing(loop.pacer, settings.pacing, display.swapWaits,
                FocusSettings{settings.pauseWhenInactive, settings.muteWhenInactive});
    const auto finish = [&] {
        stopPacing(loop.pacer);
        releaseSharpTexture(screen.sharp);
        stopGame(game);
        screen.release();
        return !loop.windowLost;
    };
    FrameStep step;
#ifdef __EMSCRIPTEN__
    // Never returns: the page calls the same step once per animation frame, which is its
    // pause, and the end runs in the step that ends it. The pads are looked for after ticks,
    // as in the desktop's pause, with nothing to sleep.
    runInPage(
        [&] {
            if (!runFrame(game, video, loop, step))
                return false;
            if (step.ticks > 0)
                padScanInPause(loop.pad, loop.liveInput, 0);
            return true;
        },
        [&] {
            const bool played = finish();
            SDL_Quit();
            const int status = session.finish();
            return played ? status : 1;
        });
#endif
    while (stopSignal() == 0 && runFrame(game, video, loop, step)) {
#ifndef __EMSCRIPTEN__
        if (watch && watch->poll()) {
            takeNewFrame(game, video, loop);
            // A new version's sound starts playing: the window's pause or mute goes on.
            if (loop.pacer.effect.muted)
                muteAudio(true);
        }
#else
        (void)watch;
#endif
        pauseAfter(loop, step);
    }
    return finish();
}

// The way out once init has succeeded but there is nothing to play in: the game still gets its
// shutdown, SDL closes, and line says why.
int refuseToPlay(GameStub& game, const std::string& line)
{
    stopGame(game);
    SDL_Quit();
    logLine("%s", line.c_str());
#ifdef __EMSCRIPTEN__
    endInPage(1);
#endif
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before --help too, which reads the module's usage.
    if (!secureModuleSearch(argv)) {
        logLine("%s", moduleError());
        return 1;
    }
    const ParsedCommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.error.empty()) {
        logLine("%s", commandLine.error.c_str());
        return usageStatus;
    }
    // --help and --version are answered before anything is loaded or started.
    if (answerHostOption(commandLine.options.answer))
        return 0;
    const HostOptions& options = commandLine.options;
    // The files of a recorded, replayed or checked run, read and created before anything starts.
    Session session(options);
    if (!session.prepare())
        return 1;
    StopSignals stopSignals;
    void* handle = loadModule(moduleFileName);
    if (!handle) {
        logLine("cannot load the game module %s: %s", moduleFileName, moduleError());
        return 1;
    }
    ModuleOwner module{handle};
    ModuleWatch* watching = nullptr;
#ifndef __EMSCRIPTEN__
    // Under --watch the game runs from a private copy of the module, which the watch owns.
    std::unique_ptr<ModuleWatch> watch;
    if (options.watch) {
        watch = std::make_unique<ModuleWatch>(module.handle);
        module.handle = nullptr;
        handle = watch->module();
        watching = watch.get();
    }
#endif
    auto create = reinterpret_cast<GameStubCreateFn>(findSymbol(handle, "GameStub_create"));
    if (!create) {
        logLine("the game module %s has no GameStub_create: %s", moduleFileName, moduleError());
        return 1;
    }
    GameStub* game = create();
    if (!game) {
        logLine("GameStub_create in %s returned no game", moduleFileName);
        return 1;
    }
    atexit(showErrorBox);

    const char* args[4];
    // The game's arguments as if they came right after the program's name.
    const int skipped = options.gameStart - 1;
    buildArguments(argc - skipped, argv + skipped, args);
    const int gameCount = argc - options.gameStart;
    const char* const* gameArgs = argv + options.gameStart;
    const std::string extra = extraArgumentsWarning(gameCount, gameArgs);
    if (!extra.empty())
        logLine("%s", extra.c_str());
#ifdef __EMSCRIPTEN__
    const std::string modulePath = moduleFilePath(module.handle);
#else
    const std::string modulePath = watching ? watching->path() : moduleFilePath(module.handle);
#endif
    if (!session.moduleLoaded(modulePath, args))
        return 1;
    // A replayed, recorded or headless game keeps time by its ticks, so that it plays the same
    // every time its input is the same; the clock starts with init.
    const bool byTicks = !options.record.empty() || !options.replay.empty() || options.headless;
    startHostClock(byTicks ? ClockKind::ticks : ClockKind::steady);
    offerHostClock(findSymbol(handle, "GameStub_useClock"));
    if (game->init(4, args, errorText) != 0) {
        const std::string misplaced = misplacedHostOption(gameCount, gameArgs);
        if (!misplaced.empty())
            logLine("%s", misplaced.c_str());
        return 1;
    }
    if (options.headless)
        return runHeadless(*game, session);

    const Settings settings = loadSettings();
#ifndef __EMSCRIPTEN__
    // A replay goes on from where it stands in each new version: its recorded ticks so far
    // are run again, headless, on the new game.
    if (watching)
        game = &watching->play(game, args, errorText, settings.volume,
                               session.replays() ? [&session](GameStub& played) { return session.catchUp(played); }
                                                 : std::function<long(GameStub&)>());
#endif
    // The reasons are kept as strings: SDL's own is gone once SDL_Quit has run.
    const std::string videoFailure = startSdl();
    // Classic SDL_Init puts the handlers back with signal(), which loses their mask.
    catchStopSignals();
    if (!videoFailure.empty())
        return refuseToPlay(*game, videoFailure);
    startAudio(*game, settings.volume);
    VideoInfo video = {};
    Display display;
    Screen screen;
    const std::string noWindow = openWindow(*game, video, display, screen, settings);
    if (!noWindow.empty())
        return refuseToPlay(*game, noWindow);
    if (!session.frameKnown(video)) {
        stopGame(*game);
        SDL_Quit();
        session.finish();
        return 1;
    }
    // A recorded or replayed game is not told of pads: the recording holds only their input,
    // and the game must draw the same in the replay whatever pads that machine has.
    // Under --watch they go to whichever version plays.
    GameStubGamepadFn padNotice = nullptr;
    if (!session.recordsOrReplays() && !watching)
        padNotice = reinterpret_cast<GameStubGamepadFn>(findSymbol(module.handle, "GameStub_gamepad"));
#ifndef __EMSCRIPTEN__
    if (!session.recordsOrReplays() && watching)
        padNotice = watching->padNotice();
#endif
    const bool played = playGame(settings, *game, video, display, screen, session, padNotice, watching);
    // While the window still exists, for its place.
    if (played && settings.rememberWindow)
        saveWindowMemory(windowToRemember(display));
    SDL_Quit();
    const int status = session.finish();
    return played ? status : 1;
}
