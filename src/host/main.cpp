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
#include "host/frame_check.h"
#include "host/game_stub.h"
#include "host/host_state.h"
#include "host/input.h"
#include "host/sdl_start.h"
#include "platform/platform.h"
#include "platform/stop_signals.h"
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

// Catches the stop signals from the first moment, so that even a game stuck in its init can be
// ended, and gives them back on every way out of main: the error box at exit is then ended by
// one signal, as any program's would be.
struct StopSignals {
    StopSignals() { catchStopSignals(); }
    ~StopSignals() { releaseStopSignals(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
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

std::string cannotOpenWindow()
{
    return std::string("cannot open an OpenGL window: ") + SDL_GetError();
}

// From the hidden pointer to the open window with its GL context, checking the game's frame on
// the way. Empty when the window is open; otherwise the line that says why there is none.
std::string openWindow(GameStub& game, VideoInfo& video)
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
    windowWidth = 2 * video.width;
    windowHeight = (6 * video.width) / 4;
    if (SDL_SetVideoMode(windowWidth, windowHeight, 0, videoModeFlags) == nullptr)
        return cannotOpenWindow();
    // The texture limit is known only once there is a context.
    detectNpotSupport();
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    return textureProblem(video.width, video.height, npotSupported, maxTextureSize);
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

// The cursor and the screen texture, the frame loop and the game's shutdown. The sprite and
// the texture are locals of this function so that they are destroyed before SDL_Quit, while
// their GL context still exists. A stop signal ends the loop as a closed window does.
void playGame(GameStub& game, const VideoInfo& video)
{
    updateScale(video);
    CursorSprite cursor;
    cursor.buildTexture();
    cursor.setPos(windowWidth / 2, windowHeight / 2);
    cursor.setScale(scaleX, scaleY);
    ScreenTexture screen;
    while (stopSignal() == 0 && runFrame(game, video, cursor, screen)) {
    }
    stopGame(game);
}

// The way out once init has succeeded but there is nothing to play in: the game still gets its
// shutdown, SDL closes, and line says why.
int refuseToPlay(GameStub& game, const std::string& line)
{
    stopGame(game);
    SDL_Quit();
    fprintf(stderr, "tessival: %s\n", line.c_str());
    return 1;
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

    // The reasons are kept as strings: SDL's own is gone once SDL_Quit has run.
    const std::string videoFailure = startSdl();
    // Classic SDL_Init puts the handlers back with signal(), which loses their mask.
    catchStopSignals();
    if (!videoFailure.empty())
        return refuseToPlay(*game, videoFailure);
    startAudio(*game);
    VideoInfo video = {};
    const std::string noWindow = openWindow(*game, video);
    if (!noWindow.empty())
        return refuseToPlay(*game, noWindow);
    playGame(*game, video);
    SDL_Quit();
    return 0;
}
