// main.cpp: the host from start to end.
//
// Loads the game module, creates and initialises the game, opens the OpenGL window, runs the
// frame loop and shuts everything down in a fixed order; showErrorBox shows the game's error
// text once the process is ending. Input, sound, the picture and the cursor live in their own
// files; the operating system is reached only through platform.h.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <GL/gl.h>

#include "SDL.h"

#include "host/audio.h"
#include "host/command_line.h"
#include "host/display_mode.h"
#include "host/game_stub.h"
#include "host/host_state.h"
#include "host/input.h"
#include "host/screenshot.h"
#include "host/settings.h"
#include "platform/platform.h"
#include "render/cursor_sprite.h"
#include "render/gl_texture.h"
#include "render/picture_filter.h"

namespace {

// Unloads the module on every way out of main once it has loaded.
struct ModuleOwner {
    void* handle;
    ~ModuleOwner() { unloadModule(handle); }
    ModuleOwner(const ModuleOwner&) = delete;
    ModuleOwner& operator=(const ModuleOwner&) = delete;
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

void startSdl()
{
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) == 0)
        return;
    // sdl12-compat fails as a whole when there is no audio device, yet still records both
    // subsystems as started, so a bare retry would do nothing. Clear the record, then start
    // video alone: sound is optional, the window is not.
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    SDL_Init(SDL_INIT_VIDEO);
}

// Hides the system pointer, names the window, takes the game's frame description and opens
// the window (or fullscreen) for it. False when there is no window with a GL context to draw
// into.
bool openWindow(GameStub& game, VideoInfo& video, Display& display, const Settings& settings)
{
    // Classic SDL crashes inside SDL_GL_SetAttribute when its video did not start.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_WM_SetCaption("Tessival", nullptr);
    video = game.getVideoInfo();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return openDisplay(display, settings.scale, settings.fullscreen, Size{video.width, video.height});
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
    case HostKey::toggleFullscreen: requestFullscreenToggle(loop.display); break;
    case HostKey::screenshot: takeScreenshot(loop.settings.screenshots, video); break;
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
        drawPicture(screen, filter, picture.x, picture.y, picture.width, picture.height, window.width,
                    window.height);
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
    SDL_Delay(10);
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
// still exists.
bool playGame(const Settings& settings, GameStub& game, const VideoInfo& video, Display& display)
{
    Loop loop{display, settings};
    loop.cursor.buildTexture();
    loop.cursor.setPos(geometry.window.width / 2, geometry.window.height / 2);
    detectNpotSupport();
    while (runFrame(game, video, loop)) {
    }
    releasePicture();
    stopGame(game);
    return !loop.windowLost;
}

} // namespace

void showErrorBox()
{
    if (errorText[0] == 0)
        return;
    // Bounded by the buffer: a module may have left it without its terminating NUL.
    showMessageBox("Tessival", errorText, strnlen(errorText, sizeof errorText));
}

int main(int argc, char** argv)
{
    // --help and --version are answered before anything is loaded or started.
    if (answerHostOption(argc, argv))
        return 0;
    void* handle = loadModule(moduleFileName);
    if (!handle) {
        fprintf(stderr, "tessival: cannot load the game module %s: %s\n", moduleFileName, moduleError());
        return 1;
    }
    ModuleOwner module{handle};
    auto create = reinterpret_cast<GameStubCreateFn>(findSymbol(module.handle, "GameStub_create"));
    if (!create) {
        fprintf(stderr, "tessival: the game module %s has no GameStub_create: %s\n", moduleFileName,
                moduleError());
        return 1;
    }
    GameStub* game = create();
    if (!game) {
        fprintf(stderr, "tessival: GameStub_create in %s returned no game\n", moduleFileName);
        return 1;
    }
    atexit(showErrorBox);

    const char* args[4];
    buildArguments(argc, argv, args);
    if (game->init(4, args, errorText) != 0)
        return 1;

    const Settings settings = loadSettings();
    startSdl();
    startAudio(*game);
    VideoInfo video = {};
    Display display;
    if (!openWindow(*game, video, display, settings)) {
        // SDL's reason is gone once SDL_Quit has run.
        char reason[256];
        snprintf(reason, sizeof reason, "%s", SDL_GetError());
        stopGame(*game);
        SDL_Quit();
        fprintf(stderr, "tessival: cannot open an OpenGL window: %s\n", reason);
        return 1;
    }
    const bool played = playGame(settings, *game, video, display);
    SDL_Quit();
    return played ? 0 : 1;
}
