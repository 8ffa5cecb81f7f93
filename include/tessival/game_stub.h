// game_stub.h: everything that crosses between the Tessival host and a game module.
//
// A game module includes this header alone (no SDL, no OpenGL), implements GameStub and
// exports GameStub_create with GAMESTUB_EXPORT; GameStub_usage, GameStub_useClock and
// GameStub_gamepad are optional exports.
// The host loads the module, creates the game object once, never deletes it, and calls it only
// from its main thread. The order of calls is: init, getAudioHook, getVideoInfo, then per
// frame isDone, any input and mouseMove, tick; shutdown last. isDone also comes before any
// input the host hands over between two ticks.
//
// Frames. The host passes no time with a tick: a game counts its ticks, or reads the host's
// clock (GameStub_useClock below). What it gets depends on the player's pacing setting:
//   steady (the default): 100 ticks a second. Each tick has its place on a 10 ms grid of the
//     steady clock, so a frame's own time (tick, upload, swap) is made up by a shorter sleep,
//     and the rate holds on a busy machine as long as a frame takes less than 10 ms. A tick
//     late by more than a whole period (a 200 ms stall, a tick that always takes 15 ms) is
//     not made up: the grid starts again from then, and a game that cannot keep up runs as
//     fast as it can, never in a burst. Input is handed over as it arrives (within about a
//     millisecond) and again right before each tick.
//   classic: after each frame the host sleeps framePauseMs, so a game gets at most about 100
//     ticks a second, fewer by the time its frames take.
// Without vsync, and always under classic, each tick is one frame: tick, then the frame is
// shown and swapped. With the player's vsync on (steady only, when the driver allows it) a
// swap waits for the display's refresh: the host then runs the ticks due before each refresh,
// 0, 1 or 2 at 60 Hz and at most 5, so the game still gets 100 a second and a frame may show
// the result of several ticks. A minimised window is not drawn, and its ticks come in groups
// of five every 50 ms. When the player lets the host pause an inactive window, no tick, input
// or sound reaches the game meanwhile and the schedule starts again on return; the host never
// tells the game, so a pause of the game's own is left as it is.
//
// The window opens 4:3, at twice the frame width by one and a half times it (a 320-pixel-wide
// frame gets 640 x 480, whatever its height), made smaller in the same shape when that does
// not fit the desktop. The player may resize it freely; the frame is drawn over it (stretched,
// or kept in shape as the player's settings say) and the pointer always reaches the game in
// frame pixels.
//
// Threads. init, every GameStub call, GameStub_usage and GameStub_gamepad come from the host's
// main thread.
// Only the audio callback runs on SDL's audio thread: it may start before the first tick and
// has stopped for good before shutdown is called.
#ifndef TESSIVAL_GAME_STUB_H
#define TESSIVAL_GAME_STUB_H

#include <stddef.h>
#include <stdint.h>

// The numbers both sides rely on. The host, the bundled game and the tests take them from here.
constexpr int errorTextSize = 512;         // bytes of the host's errorText, its NUL included
constexpr int audioSampleRate = 22050;     // the frequency getAudioHook is given
constexpr int audioSampleFormat = 0x8010;  // the format it is given: SDL's AUDIO_S16LSB
constexpr int frameBandRows = 8;           // the frame's height is a multiple of this
constexpr int32_t maxFrameSide = 8192;     // the largest frame width or height the host takes
constexpr int framePauseMs = 10;           // classic pacing's pause after each frame (see Frames above)
constexpr int usageTextLimit = 8191;       // characters of GameStub_usage's text that --help shows
constexpr char hostTitle[] = "Tessival";   // the window's caption and the message box's title

// The window's size at opening, before it is fitted to the desktop (see above): 4:3, twice
// the frame's width across.
constexpr int32_t openingWindowWidth(int32_t frameWidth)
{
    return 2 * frameWidth;
}
constexpr int32_t openingWindowHeight(int32_t frameWidth)
{
    return int32_t(6 * int64_t(frameWidth) / 4);
}

// The game's frame, palette and flags. The four buffers keep their addresses from
// getVideoInfo until shutdown; the host reads them every frame, after tick.
// Each side is 1 to maxFrameSide. The frame's width must be even and its height a multiple of
// 8 (the host sends the frame in bands of 8 rows): otherwise the host stops on a failed assertion (abort: exit status
// 134, 3 on Windows). The palette is shown from the first frame in which *paletteDirty is nonzero after tick; until
// then every colour is black.
struct VideoInfo {
    int32_t width;           // frame width in game pixels; even
    int32_t height;          // frame height; a multiple of 8
    uint8_t* pixels;         // width * height palette indices, top row first, no row padding
    uint8_t* palette;        // 256 * (red, green, blue), each 0..63
    uint8_t* paletteDirty;   // set nonzero after a palette change; the host converts it and writes 0
    uint8_t* cursorVisible;  // nonzero: the host draws its cursor this frame
};

// The module is compiled apart from the host, possibly by another compiler: pin the layout.
static_assert(offsetof(VideoInfo, width) == 0, "VideoInfo layout");
static_assert(offsetof(VideoInfo, height) == 4, "VideoInfo layout");
static_assert(offsetof(VideoInfo, pixels) == 8, "VideoInfo layout");
static_assert(offsetof(VideoInfo, palette) == 8 + sizeof(void*), "VideoInfo layout");
static_assert(offsetof(VideoInfo, paletteDirty) == 8 + 2 * sizeof(void*), "VideoInfo layout");
static_assert(offsetof(VideoInfo, cursorVisible) == 8 + 3 * sizeof(void*), "VideoInfo layout");
static_assert(sizeof(VideoInfo) == 8 + 4 * sizeof(void*), "VideoInfo has no padding");

// An SDL 1.2 audio callback: fill len bytes of stream. Runs on SDL's audio thread.
typedef void (*AudioCallback)(void* userdata, uint8_t* stream, int len);

// What the game plays. A null callback means no sound.
struct AudioHook {
    AudioCallback callback;
    void* userdata;  // handed to callback unchanged; owned by the module
};

// Given to the game by getAudioHook: nonzero holds the audio callback off, 0 releases it.
// Calls come in pairs, each pair from one thread.
typedef void (*AudioLockFn)(int lock);

// The codes of GameStub::input.
enum InputCode {
    MouseLeft = 0,
    MouseRight = 1,
    KeyEscape = 2,
    KeySpace = 3,
    KeyReturn = 4,
    KeyP = 5,
    KeyM = 6,
};

class GameStub {
public:
    // count is always 4; args[1] and args[3] may be null. errorText is the host's 512-byte
    // buffer: write one NUL-terminated message of at most 511 characters, at any time until the
    // module is unloaded. The host shows it when the process ends, after the window has closed
    // (a message box titled "Tessival"; on standard error when there is no display), whether
    // the game failed or ended normally. 0 means success; after anything else the host calls
    // nothing more.
    virtual int init(int count, const char** args, char* errorText) = 0;
    // Once, at the normal end, before the module is unloaded.
    virtual void shutdown() = 0;
    // Called once; the host keeps the copy.
    virtual VideoInfo getVideoInfo() = 0;
    // frequency 22050, format 0x8010 (signed 16-bit little-endian samples, mono).
    virtual AudioHook getAudioHook(int frequency, int format, AudioLockFn lock) = 0;
    // Pointer position in game pixels.
    virtual void mouseMove(int x, int y) = 0;
    // An InputCode; pressed is 1 for a press, 0 for a release.
    virtual void input(int code, int pressed) = 0;
    // Nonzero ends the frame loop.
    virtual int isDone() = 0;
    // Advance one frame.
    virtual void tick() = 0;

protected:
    // The module owns the object; the host never deletes it through this interface.
    ~GameStub() {}
};

// The module's creator, exported as GameStub_create: returns the game object, or null.
typedef GameStub* (*GameStubCreateFn)();

// Optional: the game's own options for "tessival --help", exported as
//     GAMESTUB_EXPORT const char* GameStub_usage();
// Plain text, one option a line, ending in a newline; at most 8191 characters are shown. The
// host may call it with no game object created and nothing else called; it copies the text
// and unloads the module right after (a string literal is all a module needs). A module
// without it, or returning null or "", plays as ever; --help then says that the game
// describes no options.
typedef const char* (*GameStubUsageFn)();

// The host's clock: milliseconds since the game started (0 at init). Called from the host's
// main thread only.
typedef int64_t (*TessivalClockFn)();

// Optional: the host's clock for the game, exported as
//     GAMESTUB_EXPORT void GameStub_useClock(TessivalClockFn now);
// The host calls it once, after GameStub_create and before init, when the module exports it.
// In a played game now() is the steady clock. In a replayed, recorded or headless run it
// moves by exactly 10 ms per tick (0 until the first tick ends, 10 after it, and so on), so a
// game that reads time only through it, and seeds any randomness from it, plays the same way
// each time it is given the same input. A module without it plays as ever.
typedef void (*GameStubUseClockFn)(TessivalClockFn now);

// Optional: told when the host opens a game pad or loses it, exported as
//     GAMESTUB_EXPORT void GameStub_gamepad(int open);
// open is 1 when a pad has been opened (its stick and d-pad then move the pointer and its
// buttons give input codes, as mouse and keys do), 0 when it is gone; the host plays on
// either way. Called from the host's main thread, after init and between frames, never
// twice in a row with the same value; no call at all while there is no pad. A game may use it
// to name the pad's buttons instead of the keys. A module without it plays as ever.
typedef void (*GameStubGamepadFn)(int open);

#if defined(_WIN32)
#define GAMESTUB_EXPORT extern "C" __declspec(dllexport)
#else
#define GAMESTUB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#endif
