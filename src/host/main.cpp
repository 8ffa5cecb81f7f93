// main.cpp: the host from start to end.
//
// Loads the game module, creates and initialises the game, opens the OpenGL window, runs the
// frame loop and shuts everything down in a fixed order; showErrorBox shows the game's error
// text once the process is ending. Every refusal is one line on standard error and status 1.
// Input, sound, the picture, the cursor, the frame checks, SDL's start and the stop signals
// live in their own files; the operating system is reached only through src/platform.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <GL/gl.h>

#include "SDL.h"

#include "host/audio.h"
#include "host/command_line.h"
#include "host/display_mode.h"
#include "host/frame_check.h"
#include "tessival/game_stub.h"
#include "host/host_state.h"
#include "host/input.h"
#include "host/screenshot.h"
#include "host/sdl_start.h"
#include "host/settings.h"
#include "platform/platform.h"
#include "platform/stop_signals.h"
#include "render/cursor_sprite.h"
#include "render/gl_texture.h"
#include "render/picture_filter.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web.h"
#endif

namespace {

// Unloads the module on every way out of main once it has loaded.
struct ModuleOwner {
    void* handle;
    ~ModuleOwner() { unloadModule(handle); }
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
// context; otherwise the line that says why there is none.
std::string openWindow(GameStub& game, VideoInfo& video, Display& display, const Settings& settings)
{
    // Classic SDL crashes inside SDL_GL_SetAttribute when its video did not start.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return cannotOpenWindow();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_WM_SetCaption("Tessival", nullptr);
    video = game.getVideoInfo();
    // Before any window or texture is sized from it.
    const std::string problem = frameProblem(video);
    if (!problem.empty())
        return problem;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out: the window is that size, with no desktop to fit into. A
    // browser goes fullscreen only soon after a key or a click, never at start.
    const std::string noWebGl = webGlProblem();
    if (!noWebGl.empty())
        return noWebGl;
    Size page{0, 0};
    pageCanvasSize(page.width, page.height);
    if (settings.fullscreen)
        fprintf(stderr, "tessival: fullscreen = yes: the browser allows fullscreen only after a key or a click: "
                        "press F11 or the page's fullscreen button\n");
    if (!openDisplay(display, settings.scale, false, Size{video.width, video.height}, page))
        return cannotOpenWindow();
    const std::string lostWebGl = webGlProblem();
    if (!lostWebGl.empty())
        return lostWebGl;
#else
    if (!openDisplay(display, settings.scale, settings.fullscreen, Size{video.width, video.height}))
        return cannotOpenWindow();
#endif
    // The texture limit is known only once there is a context.
    detectNpotSupport();
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    return textureProblem(video.width, video.height, npotSupported, maxTextureSize);
}

// What the frame loop keeps from one iteration to the next.
struct Loop {
    Loop(Display& shown, const Settings& chosen) : display(shown), settings(chosen) {}
    Display& display;
    const Settings& settings;
    HostKeys keys;
    CursorSprite cursor;
    ScreenTexture screen;
    bool windowLost = false;
};

void handleKey(GameStub& game, const VideoInfo& video, Loop& loop, const SDL_KeyboardEvent& key)
{
    const int pressed = key.type == SDL_KEYDOWN ? 1 : 0;
    switch (hostKey(loop.keys, key.keysym.sym, key.keysym.mod, pressed)) {
    case HostKey::none: translateKey(&game, key.keysym.sym, pressed); break;
#ifdef __EMSCRIPTEN__
    // The browser owns fullscreen; the window follows the canvas's new size.
    case HostKey::toggleFullscreen: togglePageFullscreen(); break;
    case HostKey::screenshot: {
        const std::string path = takeScreenshot(loop.settings.screenshots, video);
        if (!path.empty())
            offerDownload(path);
        break;
    }
#else
    case HostKey::toggleFullscreen: requestFullscreenToggle(loop.display); break;
    case HostKey::screenshot: takeScreenshot(loop.settings.screenshots, video); break;
#endif
    case HostKey::taken: break;
    }
}

// Handles every queued event; true when one of them was a quit. The drain goes on after a
// quit so that the input queued behind it still reaches the game. Resizes and fullscreen
// toggles only change the geometry here; the video mode follows once, after the drain.
bool drainEvents(GameStub& game, const VideoInfo& video, Loop& loop)
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(game, video, loop, event.key); break;
        case SDL_MOUSEMOTION: translateMotion(&game, loop.cursor, event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN: translateButton(&game, event.button.button, 1); break;
        case SDL_MOUSEBUTTONUP: translateButton(&game, event.button.button, 0); break;
        case SDL_QUIT: quit = true; break;
        case SDL_VIDEORESIZE: requestResize(loop.display, event.resize.w, event.resize.h); break;
        default: break;
        }
    }
    return quit;
}

// After a change of mode the GL context may be a new one (SDL 1.2 on Windows makes one when
// the flags change), so every texture is made again and the next upload sends the whole
// frame through the palette it has. Done on every platform, so nothing depends on whether the
// context survived.
void rebuildTextures(CursorSprite& cursor, ScreenTexture& screen)
{
    releasePicture();
    screen.release();
    cursor.buildTexture();
}

void drawFrame(FilterMode filter, const VideoInfo& video, CursorSprite& cursor, ScreenTexture& screen)
{
    const Size window = geometry.window;
    const Rect picture = geometry.picture;
    glEnable(GL_TEXTURE_2D);
    // Classic SDL keeps the old viewport after a resize, so it is set every frame.
    glViewport(0, 0, window.width, window.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window.width, window.height, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Also paints the bars around a picture that does not fill the window.
    glClear(GL_COLOR_BUFFER_BIT);
    if (screen.texture != ScreenTexture::noTexture)
        drawPicture(screen, filter, picture.x, picture.y, picture.width, picture.height);
    if (*video.cursorVisible) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        cursor.draw(geometry);
    }
}

// One iteration of the frame loop; false when the loop ends.
bool runFrame(GameStub& game, const VideoInfo& video, Loop& loop)
{
    if (game.isDone())
        return false;
    if (drainEvents(game, video, loop))
        return false;
    switch (applyDisplayMode(loop.display)) {
    case ModeChange::none: break;
    case ModeChange::resized: releasePicture(); break;
    case ModeChange::newMode: rebuildTextures(loop.cursor, loop.screen); break;
    case ModeChange::noWindow: loop.windowLost = true; return false;
    }
    // A smaller window or a moved picture must not leave the sprite outside it.
    const Point inside = clampToPicture(geometry, loop.cursor.x, loop.cursor.y);
    loop.cursor.setPos(inside.x, inside.y);
    game.tick();
    if (*video.paletteDirty) {
        loop.screen.setPalette(video.palette);
        *video.paletteDirty = 0;
    }
    loop.screen.upload(video.pixels, video.width, video.height);
    drawFrame(loop.settings.filter, video, loop.cursor, loop.screen);
    SDL_GL_SwapBuffers();
#ifndef __EMSCRIPTEN__
    // On the web the browser's animation frames pace the loop.
    SDL_Delay(10);
#endif
    return true;
}

// The sound stops, and a callback still running has finished, before the game frees what
// it reads.
void stopGame(GameStub& game)
{
    stopAudio();
    game.shutdown();
}

// Builds the cursor sprite and the screen texture, runs the frame loop and shuts the game
// down; false when the loop ended because the window was lost. The sprite and the texture
// live in this function so that they are destroyed before SDL_Quit, while their GL context
// still exists. A stop signal ends the loop as a closed window does.
void startLoop(Loop& loop)
{
    loop.cursor.buildTexture();
    loop.cursor.setPos(geometry.window.width / 2, geometry.window.height / 2);
}

#ifndef __EMSCRIPTEN__
bool playGame(const Settings& settings, GameStub& game, const VideoInfo& video, Display& display)
{
    Loop loop{display, settings};
    startLoop(loop);
    while (stopSignal() == 0 && runFrame(game, video, loop)) {
    }
    releasePicture();
    stopGame(game);
    return !loop.windowLost;
}
#endif

// How a run ends. On the web neither the exit handlers nor anything after the frame loop run
// (the page goes on), so the error box is shown and the page told explicitly.
int endRun(int status)
{
#ifdef __EMSCRIPTEN__
    showErrorBox();
    reportEnd(status);
#endif
    return status;
}

#ifdef __EMSCRIPTEN__
// The frame loop in a page: the browser calls one iteration per animation frame, so what the
// iterations share outlives main, and what follows the loop on the desktop runs in the
// iteration that ends it.
struct WebRun {
    WebRun(const Settings& chosen, GameStub& played, const VideoInfo& shown, const Display& opened)
        : settings(chosen), game(played), video(shown), display(opened), loop(display, settings)
    {
    }
    const Settings settings;
    GameStub& game;
    const VideoInfo video;
    Display display;
    Loop loop;
};
WebRun* webRun = nullptr;

void webFrame()
{
    if (runFrame(webRun->game, webRun->video, webRun->loop))
        return;
    emscripten_cancel_main_loop();
    releasePicture();
    stopGame(webRun->game);
    const bool played = !webRun->loop.windowLost;
    // The sprite and the texture go while their GL context still exists.
    delete webRun;
    webRun = nullptr;
    SDL_Quit();
    endRun(played ? 0 : 1);
}

// Hands the loop to the browser; never returns (emscripten_set_main_loop unwinds main, and
// the module, loaded for the whole run, stays loaded).
void playInPage(const Settings& settings, GameStub& game, const VideoInfo& video, const Display& display)
{
    webRun = new WebRun(settings, game, video, display);
    startLoop(webRun->loop);
    emscripten_set_main_loop(webFrame, 0, 1);
}
#endif

// The way out once init has succeeded but there is nothing to play in: the game still gets its
// shutdown, SDL closes, and line says why.
int refuseToPlay(GameStub& game, const std::string& line)
{
    stopGame(game);
    SDL_Quit();
    fprintf(stderr, "tessival: %s\n", line.c_str());
    return endRun(1);
}

}  // namespace

int main(int argc, char** argv)
{
    // Before --help too, which reads the module's usage.
    if (!secureModuleSearch(argv)) {
        fprintf(stderr, "tessival: %s\n", moduleError());
        return 1;
    }
    // --help and --version are answered before anything is loaded or started.
    if (answerHostOption(argc, argv))
        return 0;
    StopSignals stopSignals;
    void* handle = loadModule(moduleFileName);
    if (!handle) {
        fprintf(stderr, "tessival: cannot load the game module %s: %s\n", moduleFileName, moduleError());
        return endRun(1);
    }
    ModuleOwner module{handle};
    auto create = reinterpret_cast<GameStubCreateFn>(findSymbol(module.handle, "GameStub_create"));
    if (!create) {
        fprintf(stderr, "tessival: the game module %s has no GameStub_create: %s\n", moduleFileName, moduleError());
        return endRun(1);
    }
    GameStub* game = create();
    if (!game) {
        fprintf(stderr, "tessival: GameStub_create in %s returned no game\n", moduleFileName);
        return endRun(1);
    }
#ifndef __EMSCRIPTEN__
    atexit(showErrorBox);
#endif

    const char* args[4];
    buildArguments(argc, argv, args);
    if (game->init(4, args, errorText) != 0)
        return endRun(1);

    const Settings settings = loadSettings();
    // The reasons are kept as strings: SDL's own is gone once SDL_Quit has run.
    const std::string videoFailure = startSdl();
    // Classic SDL_Init puts the handlers back with signal(), which loses their mask.
    catchStopSignals();
    if (!videoFailure.empty())
        return refuseToPlay(*game, videoFailure);
    startAudio(*game);
    VideoInfo video = {};
    Display display;
    const std::string noWindow = openWindow(*game, video, display, settings);
    if (!noWindow.empty())
        return refuseToPlay(*game, noWindow);
#ifdef __EMSCRIPTEN__
    playInPage(settings, *game, video, display);
    return 0;
#else
    const bool played = playGame(settings, *game, video, display);
    SDL_Quit();
    return played ? 0 : 1;
#endif
}
