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
#include "host/game_stub.h"
#include "host/host_state.h"
#include "host/input.h"
#include "platform/platform.h"
#include "render/cursor_sprite.h"
#include "render/gl_texture.h"

namespace {

// Unloads the module on every way out of main once it has loaded.
struct ModuleOwner {
    void* handle;
    ~ModuleOwner() { unloadModule(handle); }
    ModuleOwner(const ModuleOwner&) = delete;
    ModuleOwner& operator=(const ModuleOwner&) = delete;
};

constexpr Uint32 videoModeFlags = SDL_OPENGL | SDL_RESIZABLE;

// The game always gets four entries: absent first and third ones read ".", absent second and
// fourth ones null; argv[0] and anything after the fourth argument are not passed on.
void buildArguments(int argc, char** argv, const char* args[4])
{
    args[0] = argc > 1 ? argv[1] : ".";
    args[1] = argc > 2 ? argv[2] : nullptr;
    args[2] = argc > 3 ? argv[3] : ".";
    args[3] = argc > 4 ? argv[4] : nullptr;
}

// One rounding only: the quotient in double, then to float.
void updateScale(const VideoInfo& video)
{
    scaleX = static_cast<float>(static_cast<double>(video.width) / windowWidth);
    scaleY = static_cast<float>(static_cast<double>(video.height) / windowHeight);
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

// Start-up steps 9 to 13. False when there is no window with a GL context to draw into.
bool openWindow(GameStub& game, VideoInfo& video)
{
    // Classic SDL crashes inside SDL_GL_SetAttribute when its video did not start.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_WM_SetCaption("Tessival", nullptr);
    video = game.getVideoInfo();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    windowWidth = 2 * video.width;
    windowHeight = (6 * video.width) / 4;
    return SDL_SetVideoMode(windowWidth, windowHeight, 0, videoModeFlags) != nullptr;
}

void resizeWindow(const VideoInfo& video, CursorSprite& cursor, int w, int h)
{
    windowWidth = w;
    windowHeight = h;
    SDL_SetVideoMode(windowWidth, windowHeight, 0, videoModeFlags);
    updateScale(video);
    cursor.setScale(scaleX, scaleY);
}

// Handles every queued event; true when one of them was a quit. The drain goes on after a
// quit so that the input queued behind it still reaches the game.
bool drainEvents(GameStub& game, const VideoInfo& video, CursorSprite& cursor)
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN: translateKey(&game, event.key.keysym.sym, 1); break;
        case SDL_KEYUP: translateKey(&game, event.key.keysym.sym, 0); break;
        case SDL_MOUSEMOTION: translateMotion(&game, cursor, event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN: translateButton(&game, event.button.button, 1); break;
        case SDL_MOUSEBUTTONUP: translateButton(&game, event.button.button, 0); break;
        case SDL_QUIT: quit = true; break;
        case SDL_VIDEORESIZE: resizeWindow(video, cursor, event.resize.w, event.resize.h); break;
        default: break;
        }
    }
    return quit;
}

void drawFrame(const VideoInfo& video, CursorSprite& cursor, ScreenTexture& screen)
{
    glEnable(GL_TEXTURE_2D);
    // Classic SDL keeps the old viewport after a resize, so it is set every frame.
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, windowWidth, windowHeight, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    if (screen.texture != ScreenTexture::noTexture) {
        glBindTexture(GL_TEXTURE_2D, screen.texture);
        screen.draw(windowWidth, windowHeight);
    }
    if (*video.cursorVisible) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        cursor.draw();
    }
}

// One iteration of the frame loop; false when the loop ends.
bool runFrame(GameStub& game, const VideoInfo& video, CursorSprite& cursor, ScreenTexture& screen)
{
    if (game.isDone())
        return false;
    if (drainEvents(game, video, cursor))
        return false;
    game.tick();
    if (*video.paletteDirty) {
        screen.setPalette(video.palette);
        *video.paletteDirty = 0;
    }
    screen.upload(video.pixels, video.width, video.height);
    drawFrame(video, cursor, screen);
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

// Start-up steps 14 to 18, the frame loop and the game's shutdown. The sprite and the
// texture are locals of this function so that they are destroyed before SDL_Quit, while
// their GL context still exists.
void playGame(GameStub& game, const VideoInfo& video)
{
    updateScale(video);
    CursorSprite cursor;
    cursor.buildTexture();
    cursor.setPos(windowWidth / 2, windowHeight / 2);
    cursor.setScale(scaleX, scaleY);
    ScreenTexture screen;
    detectNpotSupport();
    while (runFrame(game, video, cursor, screen)) {
    }
    stopGame(game);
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

    startSdl();
    startAudio(*game);
    VideoInfo video = {};
    if (!openWindow(*game, video)) {
        // SDL's reason is gone once SDL_Quit has run.
        char reason[256];
        snprintf(reason, sizeof reason, "%s", SDL_GetError());
        stopGame(*game);
        SDL_Quit();
        fprintf(stderr, "tessival: cannot open an OpenGL window: %s\n", reason);
        return 1;
    }
    playGame(*game, video);
    SDL_Quit();
    return 0;
}
