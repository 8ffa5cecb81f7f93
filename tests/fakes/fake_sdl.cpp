// fake_sdl.cpp: recording SDL 1.2 entry points for the unit tests; see fake_sdl.h.
#include "fake_sdl.h"

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "call_log.h"

namespace {

// Answers SDL calls from the single FakeSdl state, logging most of them, so that a test scripts
// events, results and time in advance and checks the log afterwards. Time is a plain tick count
// that moves when a delay, a swap or a subsystem start adds to it. Sound normally makes no
// callbacks; in audioThread mode SDL_OpenAudio starts a real thread that calls the caller's
// callback under a mutex, which SDL_LockAudio also takes. That thread has its own state, which
// closeDevice puts back for the next opening.
std::string numbers(std::initializer_list<long long> values)
{
    std::string out;
    for (long long v : values) {
        if (!out.empty())
            out += ',';
        out += std::to_string(v);
    }
    return out;
}

// The values are long long so that a Uint32 with its top bit set, such as 2147483648, is logged as
// a positive number.
void log(const char* name, std::initializer_list<long long> values = {})
{
    logCall(std::string(name) + "(" + numbers(values) + ")");
}

SDL_Surface fakeScreen;

// The playing device of audioThread mode.
struct AudioDevice {
    std::mutex lock;  // SDL's audio lock
    std::thread thread;
    std::atomic<bool> open{false};
    std::atomic<bool> paused{true};
    std::atomic<int> callbacksBegun{0};
    bool lockHeld = false;  // by SDL_LockAudio, on the test's thread
    SDL_AudioSpec spec = {};
};

// A std::thread destroyed while still joinable ends the process, so a device that was started must
// be closed before exit.
AudioDevice& device()
{
    static AudioDevice state;
    return state;
}

void playDevice()
{
    AudioDevice& d = device();
    // Two bytes for each sample of each channel: 1024 samples in 2 channels give 4096 bytes.
    std::vector<Uint8> buffer(size_t(d.spec.samples) * d.spec.channels * 2);
    while (d.open) {
        {
            std::lock_guard<std::mutex> hold(d.lock);
            // Both flags are read under the lock, because open may have been cleared while this
            // thread waited for it.
            if (!d.paused && d.open) {
                // Counted before the callback runs, so SDL_PauseAudio can return while the first
                // callback is still at work.
                ++d.callbacksBegun;
                d.spec.callback(d.spec.userdata, buffer.data(), int(buffer.size()));
            }
        }
        // The device's period, shortened: a real one asks again when its buffer has played.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void closeDevice()
{
    AudioDevice& d = device();
    d.open = false;
    // Joining a thread that is not joinable throws, and this also runs when no device was ever
    // started or when it is already closed.
    if (d.thread.joinable())
        d.thread.join();
    if (d.lockHeld) {
        d.lockHeld = false;
        d.lock.unlock();
    }
    // The next device starts paused again, and unpausing it waits for a callback of its own rather
    // than counting old ones.
    d.paused = true;
    d.callbacksBegun = 0;
}

}  // namespace

FakeSdl& fakeSdl()
{
    static FakeSdl state;
    return state;
}

void fakeSdlReset()
{
    // Comes first so that no callback is running while the state is replaced.
    closeDevice();
    fakeSdl() = FakeSdl();
}

SDL_Event activeEvent(Uint8 gain, Uint8 state)
{
    SDL_Event e = {};
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    return e;
}

SDL_Event plainEvent(Uint8 type)
{
    // The type is the first byte of every member of the union, so this sets it for all.
    SDL_Event e = {};
    e.type = type;
    return e;
}

SDL_Event keyEvent(Uint8 type, SDLKey sym)
{
    SDL_Event e = plainEvent(type);
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event buttonEvent(Uint8 type, Uint8 button)
{
    SDL_Event e = plainEvent(type);
    e.button.button = button;
    return e;
}

SDL_Event motionEvent(Uint16 x, Uint16 y)
{
    SDL_Event e = plainEvent(SDL_MOUSEMOTION);
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event resizeEvent(int w, int h)
{
    SDL_Event e = plainEvent(SDL_VIDEORESIZE);
    e.resize.w = w;
    e.resize.h = h;
    return e;
}

SDL_Event joyAxisEvent(Uint8 which, Uint8 axis, Sint16 value)
{
    SDL_Event e = plainEvent(SDL_JOYAXISMOTION);
    e.jaxis.which = which;
    e.jaxis.axis = axis;
    e.jaxis.value = value;
    return e;
}

SDL_Event joyButtonEvent(Uint8 type, Uint8 which, Uint8 button)
{
    SDL_Event e = plainEvent(type);
    e.jbutton.which = which;
    e.jbutton.button = button;
    // Derived from the type, so the two fields cannot disagree.
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event joyHatEvent(Uint8 which, Uint8 hat, Uint8 value)
{
    SDL_Event e = plainEvent(SDL_JOYHATMOTION);
    e.jhat.which = which;
    e.jhat.hat = hat;
    e.jhat.value = value;
    return e;
}

namespace {

// The opened pads' handles: SDL_Joystick is opaque, so any distinct addresses do.
char joystickHandles[16];

}  // namespace

extern "C" {

int SDL_InitSubSystem(Uint32 flags)
{
    log("SDL_InitSubSystem", {flags});
    FakeSdl& sdl = fakeSdl();
    // Takes a copy of the pads, so a change to pads shows up only after the next successful
    // joystick start.
    if ((flags & SDL_INIT_JOYSTICK) && sdl.joystickInitResult == 0)
        sdl.padsCounted = sdl.pads;
    sdl.ticks += sdl.joystickInitMs;
    return sdl.joystickInitResult;
}

int SDL_NumJoysticks(void)
{
    log("SDL_NumJoysticks");
    return int(fakeSdl().padsCounted.size());
}

const char* SDL_JoystickName(int index)
{
    const FakeSdl& sdl = fakeSdl();
    return index >= 0 && size_t(index) < sdl.padsCounted.size() ? sdl.padsCounted[index].c_str() : nullptr;
}

SDL_Joystick* SDL_JoystickOpen(int index)
{
    log("SDL_JoystickOpen", {index});
    FakeSdl& sdl = fakeSdl();
    // There are 16 handles, so index 16 and above is refused even if the pad was counted.
    if (index < 0 || size_t(index) >= sdl.padsCounted.size() || size_t(index) >= sizeof joystickHandles)
        return nullptr;
    ++sdl.openJoysticks;
    return reinterpret_cast<SDL_Joystick*>(&joystickHandles[index]);
}

void SDL_JoystickClose(SDL_Joystick* joystick)
{
    // The distance from the first handle gives back the index that was opened: pad 2 logs
    // "SDL_JoystickClose(2)".
    log("SDL_JoystickClose", {reinterpret_cast<char*>(joystick) - joystickHandles});
    --fakeSdl().openJoysticks;
}

int SDL_JoystickEventState(int state)
{
    log("SDL_JoystickEventState", {state});
    return state;
}

int SDL_Init(Uint32 flags)
{
    log("SDL_Init", {flags});
    FakeSdl& sdl = fakeSdl();
    const char* driver = getenv("SDL_VIDEODRIVER");
    sdl.videoDriverAtInit.push_back(driver ? driver : "unset");
    // Only exactly audio plus video selects initResult; any other combination, video alone
    // included, gets videoInitResult.
    int result = flags == (SDL_INIT_AUDIO | SDL_INIT_VIDEO) ? sdl.initResult : sdl.videoInitResult;
    // A start can succeed and still leave SDL_WasInit reporting no video, if the test clears
    // videoStarts.
    if (result == 0 && (flags & SDL_INIT_VIDEO))
        sdl.videoStarted = sdl.videoStarts;
    return result;
}

void SDL_QuitSubSystem(Uint32 flags)
{
    log("SDL_QuitSubSystem", {flags});
    if (flags & SDL_INIT_JOYSTICK)
        fakeSdl().padsCounted.clear();
}

Uint32 SDL_WasInit(Uint32 flags)
{
    log("SDL_WasInit", {flags});
    return (flags & SDL_INIT_VIDEO) && fakeSdl().videoStarted ? SDL_INIT_VIDEO : 0;
}

void SDL_Quit(void)
{
    log("SDL_Quit");
    closeDevice();
}

char* SDL_GetError(void)
{
    return const_cast<char*>(fakeSdl().error.c_str());
}

int SDL_ShowCursor(int toggle)
{
    log("SDL_ShowCursor", {toggle});
    return 1;
}

void SDL_WM_SetCaption(const char* title, const char* icon)
{
    logCall(std::string("SDL_WM_SetCaption(") + (title ? title : "null") + "," + (icon ? icon : "null") + ")");
}

int SDL_GL_SetAttribute(SDL_GLattr attr, int value)
{
    log("SDL_GL_SetAttribute", {attr, value});
    if (attr == SDL_GL_SWAP_CONTROL)
        fakeSdl().swapControlAsked = value;
    return 0;
}

// Setting an attribute always reports success, so a refused swap control shows only here, where it
// reads back as 0.
int SDL_GL_GetAttribute(SDL_GLattr attr, int* value)
{
    log("SDL_GL_GetAttribute", {attr});
    *value = attr == SDL_GL_SWAP_CONTROL && !fakeSdl().refuseSwapControl ? fakeSdl().swapControlAsked : 0;
    return 0;
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    log("SDL_SetVideoMode", {width, height, bpp, flags});
    const FakeSdl& sdl = fakeSdl();
    const bool refused = sdl.videoModeFails || (sdl.refuseMode && sdl.refuseMode(width, height, flags));
    // Every accepted mode returns the same surface, and the requested size is not stored in it.
    return refused ? nullptr : &fakeScreen;
}

const SDL_VideoInfo* SDL_GetVideoInfo(void)
{
    log("SDL_GetVideoInfo");
    static SDL_VideoInfo info;
    info = SDL_VideoInfo{};
    info.current_w = fakeSdl().desktopWidth;
    info.current_h = fakeSdl().desktopHeight;
    return &info;
}

int SDL_PollEvent(SDL_Event* event)
{
    FakeSdl& sdl = fakeSdl();
    // Each inner list is one run of polls that ends in a 0. With drains {{A, B}, {C}} the calls
    // give A, B, 0, C, 0, and 0 from then on; an empty list gives its 0 at once.
    if (sdl.nextDrain < sdl.drains.size() && sdl.nextEvent < sdl.drains[sdl.nextDrain].size()) {
        *event = sdl.drains[sdl.nextDrain][sdl.nextEvent++];
        log("SDL_PollEvent", {event->type});
        return 1;
    }
    ++sdl.nextDrain;
    sdl.nextEvent = 0;
    log("SDL_PollEvent");
    return 0;
}

void SDL_GL_SwapBuffers(void)
{
    log("SDL_GL_SwapBuffers");
    // A swap that waits for the display returns at its next refresh.
    const Uint32 refresh = fakeSdl().refreshMs;
    // With a refresh of 16, a swap at tick 20 ends at 32, and one at exactly 32 waits a full
    // period, until 48.
    if (refresh > 0)
        fakeSdl().ticks = (fakeSdl().ticks / refresh + 1) * refresh;
}

void SDL_Delay(Uint32 ms)
{
    log("SDL_Delay", {ms});
    // The clock moves before the hook runs, so onDelay sees the time after the sleep.
    fakeSdl().ticks += ms;
    if (fakeSdl().onDelay)
        fakeSdl().onDelay();
}

Uint32 SDL_GetTicks(void)
{
    return fakeSdl().ticks;
}

int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained)
{
    log("SDL_OpenAudio");
    fakeSdl().openedSpec = *desired;
    fakeSdl().openedWithObtained = obtained != nullptr;
    if (fakeSdl().openAudioResult == 0 && fakeSdl().audioThread && !device().open) {
        // The spec and the open flag must be set before the thread starts: playDevice sizes its
        // buffer from the one and leaves its loop at once if the other is false.
        device().spec = *desired;
        device().open = true;
        device().thread = std::thread(playDevice);
    }
    return fakeSdl().openAudioResult;
}

void SDL_PauseAudio(int pause)
{
    log("SDL_PauseAudio", {pause});
    AudioDevice& d = device();
    d.paused = pause != 0;
    // Unpausing waits for the first callback to begin, so a test need not guess at a sleep. The
    // limit ends the wait if none comes, for instance while the audio lock is held. Without a
    // running device there is no wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pause && d.open && d.callbacksBegun == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SDL_CloseAudio(void)
{
    log("SDL_CloseAudio");
    closeDevice();
}

void SDL_LockAudio(void)
{
    log("SDL_LockAudio");
    // Runs before the mutex is taken, so a callback may still be in progress at this point.
    if (fakeSdl().onLockAudio)
        fakeSdl().onLockAudio();
    // A std::mutex must not be locked twice by one thread, so nested calls take it once and the
    // first unlock releases it.
    if (device().open && !device().lockHeld) {
        device().lock.lock();
        device().lockHeld = true;
    }
}

void SDL_UnlockAudio(void)
{
    log("SDL_UnlockAudio");
    // An unlock without a held lock is only logged, as unlocking a mutex that is not owned is
    // undefined.
    if (device().lockHeld) {
        device().lockHeld = false;
        device().lock.unlock();
    }
}

const SDL_version* SDL_Linked_Version(void)
{
    log("SDL_Linked_Version");
    return &fakeSdl().linked;
}

}  // extern "C"
