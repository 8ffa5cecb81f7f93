// recording_game.h: the one game of every test. It writes down each call the host makes and
// does what its script says; it plays no game.
//
// The unit tests run it in-process and read its record from the shared call log; the test
// modules (tests/modules) build it into tessival.so / tessival.dll, set its script from the
// environment and write its record to a file. Built from game_stub.h and the standard library
// alone, so it also builds with MinGW's win32 thread model: its waits are polls of atomics.
//
// The record: one entry per event, its name and then its fields, all as text.
//   init <count> <arg0> <arg1> <arg2> <arg3>      a null argument is written as (null)
//   getAudioHook <frequency> <format> <lock|nolock>
//   getVideoInfo <width> <height>
//   isDone <result>        tick <count>      mouseMove <x> <y>      input <code> <pressed>
//                          (built with TESSIVAL_STAMPS, the last three end with the steady
//                          clock's time in nanoseconds)
//   slowTick <count>       the tick of that count has begun its wait (slowTick in the script)
//   stage <n> <tick>       the picture of stage n is in the frame of that tick
//   callback <self|null|other> <length>     from the audio thread; userdata as received
//   lockHeld <callbacks when locked> <callbacks before unlocking>
//   shutdown <1 if an audio callback was running at that moment, else 0>
//   gamepad <open>         the host opened a pad (1) or lost it (0), through padNotice
//
// The test picture: a grid of 4 x 4 blocks, each a quarter of the frame's width and height;
// the block in column c and row r has palette index 1 + 4r + c, coloured from testColours.
// tests/e2e/e2e.py holds the same colours and layout and checks them on screenshots. Stages,
// each applied once, in order: 1: one band of the second block column turns to colour 17.
// 2: every colour of the palette is inverted and the palette flagged.
//
// Drawn input (drawInput in the script), so that a frame tells what input and time the game
// was given: a pointer move turns the pixel under it to colour 17; the n-th input (counted from
// 0) paints pixel n % width of the bottom row in colour 1 + (2 * code + pressed) % 16; with the
// host's clock, each tick paints pixel (now / 10) % width of row 1 in colour 17. With
// changedPixelTick, that tick's frame and every later one has the top right pixel in colour 5
// (the frame of a module that differs by one pixel).
//
// The test sound: 16-bit little-endian samples, sample n of the whole stream (counted over
// all callbacks) being (n % 1000) * 50 - 25000.
#ifndef TESSIVAL_RECORDING_GAME_H
#define TESSIVAL_RECORDING_GAME_H

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "tessival/game_stub.h"

// Receives each record entry: the event's name first, then its fields.
typedef void (*RecordSink)(const std::vector<std::string>& entry);

struct GameScript {
    int width = 320;  // of the frame: any size is reported, a buffer is kept only for 1 to 8192
    int height = 200;
    std::string nullField;  // getVideoInfo gives this one of its four pointers as null
    int initResult = 0;
    std::string initText;                  // written to errorText during init
    std::string runText;                   // written to errorText during the first tick
    int doneAfterTicks = -1;               // isDone is nonzero once this many ticks have run; -1 never
    int doneAfterRelease = -1;             // isDone is nonzero after the release of this input code
    bool flagPalette = true;               // the first tick flags the palette
    bool cursorVisible = false;            // asks the host to draw its cursor
    bool soundCallback = false;            // getAudioHook gives the test sound's callback
    bool soundUserdata = false;            // and the game itself as its userdata (else null)
    int holdLockMs = 0;                    // once two callbacks have run, one tick holds the lock this long
    bool callbackWaitsForRelease = false;  // each callback waits for releaseCallbacks or shutdown
    int slowTick = 0;                      // the tick of this count takes slowTickMs, busy
    int slowTickMs = 0;
    bool drawInput = false;    // input, pointer moves and the host's clock leave marks in the frame
    int changedPixelTick = 0;  // from this tick on the top right pixel differs; 0 never
    // Where the record goes. Without a sink: to <first init argument>/recorder.log, one line
    // per entry with tab-separated fields, flushed at once; each tick then also reads the
    // number in <first init argument>/stage and applies the stages up to it.
    RecordSink sink = nullptr;
};

// The test picture's colours, 6-bit, of palette indices 1 to 17. Odd red and blue values show
// that their lowest bit is dropped, and no two differ in a dropped bit alone.
extern const uint8_t testColours[17][3];

class RecordingGame final : public GameStub {
public:
    explicit RecordingGame(const GameScript& script);
    ~RecordingGame();
    RecordingGame(const RecordingGame&) = delete;
    RecordingGame& operator=(const RecordingGame&) = delete;

    int init(int count, const char** args, char* errorText) override;
    void shutdown() override;
    VideoInfo getVideoInfo() override;
    AudioHook getAudioHook(int frequency, int format, AudioLockFn lock) override;
    void mouseMove(int x, int y) override;
    void input(int code, int pressed) override;
    int isDone() override;
    void tick() override;

    // Applies the stages up to n in the next tick, as the stage file would.
    void requestStage(int n) { wantedStage = n; }
    // Lets every waiting and later audio callback return at once.
    void releaseCallbacks() { callbacksReleased = true; }
    bool callbackRunning() const { return inCallback; }
    // What getAudioHook handed out and was handed; empty before it was called.
    AudioHook audioHook() const { return hook; }
    AudioLockFn lockGiven() const { return lockFn; }
    // The byte paletteDirty points to, which the host clears once it has read the palette.
    uint8_t paletteFlag() const { return paletteDirty; }
    // The host's clock, from GameStub_useClock, before init.
    void useClock(TessivalClockFn now) { clock = now; }
    // The module's GameStub_gamepad: recorded, nothing else.
    void padNotice(int open) { record({"gamepad", std::to_string(open)}); }
    // Called on the audio thread, through the hook's callback.
    void fillSound(void* userdata, uint8_t* stream, int len);

private:
    void record(std::vector<std::string> entry);
    void drawTestPicture();
    void applyStage(int n);
    int readStageFile() const;
    void holdAudioLock();

    GameScript script;
    std::FILE* log = nullptr;
    std::string dir;
    char* errorBuffer = nullptr;
    std::vector<uint8_t> pixels;
    uint8_t palette[768] = {};
    uint8_t paletteDirty = 0;
    uint8_t cursorVisible = 0;
    int ticks = 0;
    long inputs = 0;  // input calls so far, for the marks of drawInput
    TessivalClockFn clock = nullptr;
    int stage = 0;
    int wantedStage = 0;
    bool done = false;
    AudioHook hook = {nullptr, nullptr};
    AudioLockFn lockFn = nullptr;
    bool lockTested = false;
    std::atomic<int> callbacks{0};
    std::atomic<bool> inCallback{false};
    std::atomic<bool> callbacksReleased{false};
    std::atomic<int64_t> samplesWritten{0};
};

#endif
