// virtual_pad.cpp: a game pad that exists only in SDL 2, for the end-to-end tests on
// sdl12-compat. Preloaded beside sdl12-compat (LD_PRELOAD), it attaches a virtual joystick
// through SDL 2's own API before the host starts its joystick subsystem, so the host's SDL 1.2
// calls find it as joystick 0, and then moves it as a script says.
//
//   VIRTUAL_PAD=AXES,BUTTONS,HATS   attach a pad of that shape when the library loads
//                                   (unset: none until a command attaches one)
//   VIRTUAL_PAD_COMMANDS=FILE       lines appended to FILE are carried out in order:
//       attach AXES BUTTONS HATS    a new pad (the old one, if any, is detached first)
//       detach                      the pad goes, as if unplugged
//       axis I VALUE                axis I to VALUE (-32768..32767)
//       button I 0|1                button I released or pressed
//       hat I VALUE                 hat I to an SDL hat value (1 up, 2 right, 4 down, 8 left)
//   After each line FILE.done holds the number of lines carried out so far, so a script knows
//   when its command has reached SDL. A line it cannot read is counted and does nothing, and
//   it is named on standard error.
//
// SDL 2 passes a virtual pad's changes on when the host's event loop next updates the
// joysticks, which is how a real pad's reach it too.
//
// SDL 2 is reached through dlsym on its own handle: sdl12-compat, preloaded too, exports
// SDL 1.2 functions of the same names (SDL_JoystickOpen, SDL_GetError...), which a plain
// call from here would bind to. The few SDL 2 entry points are declared here, from SDL 2's
// stable ABI, so that the test needs SDL 2's runtime (which sdl12-compat needs anyway) and no
// development package.
#include <dlfcn.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

struct SdlJoystick;                               // SDL 2's opaque SDL_Joystick
constexpr uint32_t sdlInitJoystick = 0x200;       // SDL_INIT_JOYSTICK
constexpr int sdlJoystickTypeGameController = 1;  // SDL_JOYSTICK_TYPE_GAMECONTROLLER

struct Sdl2 {
    int (*InitSubSystem)(uint32_t flags);
    const char* (*GetError)();
    int (*JoystickAttachVirtual)(int type, int axes, int buttons, int hats);
    int (*JoystickDetachVirtual)(int index);
    SdlJoystick* (*JoystickOpen)(int index);
    void (*JoystickClose)(SdlJoystick* joystick);
    int (*JoystickSetVirtualAxis)(SdlJoystick* joystick, int axis, int16_t value);
    int (*JoystickSetVirtualButton)(SdlJoystick* joystick, int button, uint8_t value);
    int (*JoystickSetVirtualHat)(SdlJoystick* joystick, int hat, uint8_t value);
} sdl2;

template <typename F>
bool find(void* library, F& function, const char* name)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function)
        fprintf(stderr, "virtual_pad: SDL 2 has no %s\n", name);
    return function != nullptr;
}

bool loadSdl2()
{
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "virtual_pad: cannot load SDL 2: %s\n", dlerror());
        return false;
    }
    return find(library, sdl2.InitSubSystem, "SDL_InitSubSystem") && find(library, sdl2.GetError, "SDL_GetError") &&
           find(library, sdl2.JoystickAttachVirtual, "SDL_JoystickAttachVirtual") &&
           find(library, sdl2.JoystickDetachVirtual, "SDL_JoystickDetachVirtual") &&
           find(library, sdl2.JoystickOpen, "SDL_JoystickOpen") &&
           find(library, sdl2.JoystickClose, "SDL_JoystickClose") &&
           find(library, sdl2.JoystickSetVirtualAxis, "SDL_JoystickSetVirtualAxis") &&
           find(library, sdl2.JoystickSetVirtualButton, "SDL_JoystickSetVirtualButton") &&
           find(library, sdl2.JoystickSetVirtualHat, "SDL_JoystickSetVirtualHat");
}

SdlJoystick* pad = nullptr;
int padIndex = -1;

void detach()
{
    if (!pad)
        return;
    sdl2.JoystickClose(pad);
    pad = nullptr;
    sdl2.JoystickDetachVirtual(padIndex);
    padIndex = -1;
}

bool attach(int axes, int buttons, int hats)
{
    detach();
    padIndex = sdl2.JoystickAttachVirtual(sdlJoystickTypeGameController, axes, buttons, hats);
    if (padIndex < 0) {
        fprintf(stderr, "virtual_pad: cannot attach: %s\n", sdl2.GetError());
        return false;
    }
    // Our own handle, to set its state through; the host opens its own.
    pad = sdl2.JoystickOpen(padIndex);
    if (!pad) {
        fprintf(stderr, "virtual_pad: cannot open the pad: %s\n", sdl2.GetError());
        sdl2.JoystickDetachVirtual(padIndex);
        padIndex = -1;
        return false;
    }
    return true;
}

bool carryOut(const char* line)
{
    int a = 0, b = 0, c = 0;
    if (sscanf(line, "attach %d %d %d", &a, &b, &c) == 3)
        return attach(a, b, c);
    if (strncmp(line, "detach", 6) == 0) {
        detach();
        return true;
    }
    if (!pad)
        return false;
    if (sscanf(line, "axis %d %d", &a, &b) == 2)
        return sdl2.JoystickSetVirtualAxis(pad, a, static_cast<int16_t>(b)) == 0;
    if (sscanf(line, "button %d %d", &a, &b) == 2)
        return sdl2.JoystickSetVirtualButton(pad, a, static_cast<uint8_t>(b)) == 0;
    if (sscanf(line, "hat %d %d", &a, &b) == 2)
        return sdl2.JoystickSetVirtualHat(pad, a, static_cast<uint8_t>(b)) == 0;
    return false;
}

void writeDone(const std::string& path, long count)
{
    const std::string partial = path + ".done.new";
    FILE* f = fopen(partial.c_str(), "w");
    if (!f)
        return;
    fprintf(f, "%ld\n", count);
    fclose(f);
    rename(partial.c_str(), (path + ".done").c_str());
}

// Reads whole lines as they are appended; a line still being written waits for its end.
void followCommands(std::string path)
{
    long offset = 0, done = 0;
    std::string pending;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        FILE* f = fopen(path.c_str(), "r");
        if (!f)
            continue;
        fseek(f, offset, SEEK_SET);
        int ch;
        while ((ch = fgetc(f)) != EOF) {
            ++offset;
            if (ch != '\n') {
                pending += static_cast<char>(ch);
                continue;
            }
            if (!carryOut(pending.c_str()))
                fprintf(stderr, "virtual_pad: not done: \"%s\"\n", pending.c_str());
            pending.clear();
            writeDone(path, ++done);
        }
        fclose(f);
    }
}

__attribute__((constructor)) void startVirtualPad()
{
    const char* shape = getenv("VIRTUAL_PAD");
    const char* commands = getenv("VIRTUAL_PAD_COMMANDS");
    if ((!shape && !commands) || !loadSdl2())
        return;
    // SDL 2 counts its subsystems' users: this one stays up for us whatever the host starts
    // and stops.
    if (sdl2.InitSubSystem(sdlInitJoystick) != 0) {
        fprintf(stderr, "virtual_pad: SDL 2's joystick subsystem did not start: %s\n", sdl2.GetError());
        return;
    }
    int axes = 0, buttons = 0, hats = 0;
    if (shape && sscanf(shape, "%d,%d,%d", &axes, &buttons, &hats) == 3)
        attach(axes, buttons, hats);
    if (commands)
        std::thread(followCommands, std::string(commands)).detach();
}

}  // namespace
