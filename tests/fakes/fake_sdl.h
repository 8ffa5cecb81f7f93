// fake_sdl.h: a recording stand-in for the SDL 1.2 entry points the host calls.
//
// Each call appends a line to the shared call log. A test sets the results it wants in
// fakeSdl() and queues the events of each drain; SDL_PollEvent hands out one drain's events,
// then returns 0 once and moves on to the next drain.
//
// With audioThread set, an opened device plays as SDL's does: a thread of its own calls the
// callback with 8192-byte buffers while the device is not paused, each call under the audio
// lock that SDL_LockAudio takes, the pause checked under that lock (as SDL 2 does), so once
// SDL_LockAudio has returned after a pause, no callback runs. SDL_PauseAudio(0) returns once
// the first callback has begun. SDL_Quit and fakeSdlReset stop the thread.
#ifndef TESSIVAL_FAKE_SDL_H
#define TESSIVAL_FAKE_SDL_H

#include <functional>
#include <string>
#include <vector>

#include "SDL.h"

struct FakeSdl {
    int initResult = 0;           // SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO)
    int videoInitResult = 0;      // SDL_Init(SDL_INIT_VIDEO)
    bool videoStarts = true;      // what SDL_WasInit(SDL_INIT_VIDEO) says once SDL_Init ran
    bool videoModeFails = false;  // SDL_SetVideoMode returns null
    std::function<bool(int w, int h, Uint32 flags)> refuseMode;  // when set and true: null too
    int desktopWidth = 1280;                                     // SDL_GetVideoInfo's current_w and current_h
    int desktopHeight = 1024;
    Uint32 ticks = 0;  // SDL_GetTicks; each SDL_Delay moves it on
    int openAudioResult = 0;
    std::string error = "fake SDL error";
    std::vector<std::vector<SDL_Event>> drains;
    size_t nextDrain = 0;
    size_t nextEvent = 0;
    SDL_AudioSpec openedSpec = {};  // the spec of the last SDL_OpenAudio
    bool openedWithObtained = false;
    bool videoStarted = false;
    bool audioThread = false;
    std::function<void()> onLockAudio;           // runs inside SDL_LockAudio, before the lock is taken
    std::function<void()> onDelay;               // runs inside SDL_Delay and the platform's sleeps
    SDL_version linked = {1, 2, 15};             // what SDL_Linked_Version reports
    std::vector<std::string> videoDriverAtInit;  // SDL_VIDEODRIVER at each SDL_Init ("unset")
    int swapControlAsked = -1;                   // the last SDL_GL_SWAP_CONTROL set
    bool refuseSwapControl = false;              // SDL_GL_GetAttribute then reports 0 for it
    Uint32 refreshMs = 0;                        // nonzero: each swap moves ticks on to the next multiple
    std::vector<std::string> pads;               // plugged in now
    std::vector<std::string> padsCounted;        // at the last start of the joystick subsystem
    int joystickInitResult = 0;                  // of SDL_InitSubSystem(SDL_INIT_JOYSTICK)
    int openJoysticks = 0;                       // opened and not closed
    Uint32 joystickInitMs = 0;                   // each SDL_InitSubSystem moves ticks on by this
};

FakeSdl& fakeSdl();
void fakeSdlReset();

SDL_Event keyEvent(Uint8 type, SDLKey sym);
SDL_Event buttonEvent(Uint8 type, Uint8 button);
SDL_Event motionEvent(Uint16 x, Uint16 y);
SDL_Event resizeEvent(int w, int h);
SDL_Event activeEvent(Uint8 gain, Uint8 state);
SDL_Event plainEvent(Uint8 type);
SDL_Event joyAxisEvent(Uint8 which, Uint8 axis, Sint16 value);
SDL_Event joyButtonEvent(Uint8 type, Uint8 which, Uint8 button);
SDL_Event joyHatEvent(Uint8 which, Uint8 hat, Uint8 value);

#endif
