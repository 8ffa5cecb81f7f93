// recorder.cpp: a test game module that writes down every call the host makes.
//
// Built from game_stub.h and the standard library alone, so the same file builds as
// tessival.so here and as tessival.dll with MinGW. It plays no game: it shows a fixed test
// picture, plays a fixed test sound, and does what its settings below ask, so that an
// end-to-end test can drive the real host and read back what reached the module.
//
// Record file: <dir>/recorder.log, where <dir> is the first init argument ("." by default,
// the current directory). One tab-separated line per event, flushed at once:
//   init 4 <arg0> <arg1> <arg2> <arg3>      a null argument is written as (null)
//   getAudioHook <frequency> <format> <lock|nolock>
//   getVideoInfo <width> <height>
//   isDone <result>        tick <count>      mouseMove <x> <y>      input <code> <pressed>
//   slowTick <count>       the tick of that count has begun its wait (RECORDER_SLOW_TICK)
//   stage <n> <tick>       the picture of stage n is in the frame of that tick
//   callback <self|null|other> <length>     from the audio thread; userdata as received
//   lockHeld <callbacks when locked> <callbacks before unlocking>
//   shutdown <1 if an audio callback was running at that moment, else 0>
//
// Settings, from the environment (all optional):
//   RECORDER_SIZE=WxH          frame size, default 320x200 (even width, height a multiple of 8);
//                              any size is reported, a buffer is kept only for 1 to 8192 each way
//   RECORDER_NULL=field        getVideoInfo gives a null pixels, palette, paletteDirty or
//                              cursorVisible
//   RECORDER_INIT_FAIL=1       init returns 1
//   RECORDER_INIT_TEXT=msg     written to errorText during init
//   RECORDER_RUN_TEXT=msg      written to errorText during the first tick
//   RECORDER_DONE_TICKS=n      isDone is nonzero once n ticks have run
//   RECORDER_DONE_INPUT=code   isDone is nonzero after the release of that input code
//   RECORDER_PALETTE=never     never flag the palette (default: flagged in the first tick)
//   RECORDER_CURSOR=1          ask the host to draw its cursor
//   RECORDER_AUDIO=pattern     callback writes the test pattern, userdata is the module's state
//   RECORDER_AUDIO=pattern-nulluser   the same callback with a null userdata
//                              (unset or anything else: a null callback, no sound)
//   RECORDER_LOCK_MS=ms        once two callbacks have run, one tick holds lockAudio(1) this long
//   RECORDER_SLOW_TICK=n:ms    tick number n takes ms milliseconds, busy, before it returns
//
// Stages: each tick reads <dir>/stage, a number; a larger number than before applies the
// stages up to it. 0: the test picture. 1: one 8-row band of the second block column turns
// to colour 17. 2: every colour of the palette is inverted and the palette flagged.
//
// The test picture: a grid of 4 x 4 blocks, each a quarter of the frame's width and height;
// the block in column c and row r has palette index 1 + 4r + c. tests/e2e/e2e.py holds the
// same colours and layout and checks them on screenshots.
//
// The test sound: 16-bit little-endian samples, sample n of the whole stream (counted over
// all callbacks) being (n % 1000) * 50 - 25000.
#include "game_stub.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int gridSize = 4;
constexpr int bandColour = 17;
constexpr int bandRows = 8;

// 6-bit colours of indices 1 to 17. Odd red and blue values show that their lowest bit is
// dropped, and no two differ in a dropped bit alone.
constexpr uint8_t testColours[][3] = {
    {63, 0, 0},   {0, 63, 0},   {0, 0, 63},   {63, 63, 63},
    {1, 1, 1},    {33, 17, 45}, {62, 31, 2},  {10, 50, 20},
    {40, 8, 60},  {20, 40, 30}, {55, 55, 5},  {5, 60, 58},
    {30, 30, 30}, {48, 12, 36}, {14, 28, 42}, {60, 44, 22},
    {12, 62, 40},
};

int64_t envInt(const char* name, int64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoll(value, nullptr, 10) : fallback;
}

bool envIs(const char* name, const char* expected) {
    const char* value = std::getenv(name);
    return value && std::strcmp(value, expected) == 0;
}

// A busy wait keeps the module free of threading headers that not every MinGW build has.
void busyWait(int64_t ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
    }
}

void copyText(char* errorText, const char* text) {
    std::strncpy(errorText, text, 511);
    errorText[511] = '\0';
}

class Recorder final : public GameStub {
public:
    int init(int count, const char** args, char* errorText) override;
    void shutdown() override;
    VideoInfo getVideoInfo() override;
    AudioHook getAudioHook(int frequency, int format, AudioLockFn lock) override;
    void mouseMove(int x, int y) override { record("mouseMove\t%d\t%d", x, y); }
    void input(int code, int pressed) override;
    int isDone() override;
    void tick() override;

    // Called on the audio thread.
    void fillSound(void* userdata, uint8_t* stream, int len);

private:
    void record(const char* format, ...);
    void drawTestPicture();
    void applyStage(int stage);
    int readStageFile() const;
    void holdAudioLock();

    std::FILE* log = nullptr;
    std::string dir;
    char* errorBuffer = nullptr;
    int width = 320;
    int height = 200;
    std::vector<uint8_t> pixels;
    uint8_t palette[768] = {};
    uint8_t paletteDirty = 0;
    uint8_t cursorVisible = 0;
    int ticks = 0;
    int stage = 0;
    bool done = false;
    AudioLockFn lockFn = nullptr;
    bool lockTested = false;
    std::atomic<int> callbacks{0};
    std::atomic<bool> inCallback{false};
    std::atomic<int64_t> samplesWritten{0};
};

Recorder recorder;

void Recorder::record(const char* format, ...) {
    if (!log) return;
    std::va_list list;
    va_start(list, format);
    std::vfprintf(log, format, list);
    va_end(list);
    std::fputc('\n', log);
    std::fflush(log);
}

int Recorder::init(int count, const char** args, char* errorText) {
    dir = args[0] ? args[0] : ".";
    log = std::fopen((dir + "/recorder.log").c_str(), "w");
    auto shown = [](const char* arg) { return arg ? arg : "(null)"; };
    record("init\t%d\t%s\t%s\t%s\t%s", count, shown(args[0]), shown(args[1]), shown(args[2]),
           shown(args[3]));
    errorBuffer = errorText;
    if (const char* text = std::getenv("RECORDER_INIT_TEXT")) copyText(errorText, text);
    std::sscanf(std::getenv("RECORDER_SIZE") ? std::getenv("RECORDER_SIZE") : "", "%dx%d",
                &width, &height);
    // A size the host must refuse is still reported as given; it gets no buffer of that size.
    const bool showable = width > 0 && width <= 8192 && height > 0 && height <= 8192;
    pixels.assign(showable ? static_cast<size_t>(width) * height : 1, 0);
    drawTestPicture();
    std::memset(palette, 0, sizeof palette);
    for (size_t i = 0; i < sizeof testColours / sizeof testColours[0]; ++i)
        std::memcpy(&palette[3 * (i + 1)], testColours[i], 3);
    cursorVisible = envIs("RECORDER_CURSOR", "1") ? 1 : 0;
    return envIs("RECORDER_INIT_FAIL", "1") ? 1 : 0;
}

void Recorder::shutdown() { record("shutdown\t%d", inCallback.load() ? 1 : 0); }

VideoInfo Recorder::getVideoInfo() {
    record("getVideoInfo\t%d\t%d", width, height);
    VideoInfo video{width, height, pixels.data(), palette, &paletteDirty, &cursorVisible};
    if (envIs("RECORDER_NULL", "pixels")) video.pixels = nullptr;
    if (envIs("RECORDER_NULL", "palette")) video.palette = nullptr;
    if (envIs("RECORDER_NULL", "paletteDirty")) video.paletteDirty = nullptr;
    if (envIs("RECORDER_NULL", "cursorVisible")) video.cursorVisible = nullptr;
    return video;
}

void soundCallback(void* userdata, uint8_t* stream, int len) {
    recorder.fillSound(userdata, stream, len);
}

AudioHook Recorder::getAudioHook(int frequency, int format, AudioLockFn lock) {
    record("getAudioHook\t%d\t%d\t%s", frequency, format, lock ? "lock" : "nolock");
    lockFn = lock;
    if (envIs("RECORDER_AUDIO", "pattern")) return AudioHook{soundCallback, this};
    if (envIs("RECORDER_AUDIO", "pattern-nulluser")) return AudioHook{soundCallback, nullptr};
    return AudioHook{nullptr, nullptr};
}

void Recorder::fillSound(void* userdata, uint8_t* stream, int len) {
    inCallback = true;
    const char* seen = userdata == this ? "self" : userdata ? "other" : "null";
    record("callback\t%s\t%d", seen, len);
    int64_t n = samplesWritten;
    for (int i = 0; i + 1 < len; i += 2, ++n) {
        const int sample = static_cast<int>(n % 1000) * 50 - 25000;
        stream[i] = static_cast<uint8_t>(sample & 0xFF);
        stream[i + 1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
    }
    samplesWritten = n;
    ++callbacks;
    inCallback = false;
}

void Recorder::input(int code, int pressed) {
    record("input\t%d\t%d", code, pressed);
    if (!pressed && code == envInt("RECORDER_DONE_INPUT", -1)) done = true;
}

int Recorder::isDone() {
    const int64_t doneTicks = envInt("RECORDER_DONE_TICKS", -1);
    const int result = done || (doneTicks >= 0 && ticks >= doneTicks) ? 1 : 0;
    record("isDone\t%d", result);
    return result;
}

void Recorder::tick() {
    ++ticks;
    if (ticks == 1) {
        if (const char* text = std::getenv("RECORDER_RUN_TEXT")) copyText(errorBuffer, text);
        if (!envIs("RECORDER_PALETTE", "never")) paletteDirty = 1;
    }
    const int wanted = readStageFile();
    while (stage < wanted) applyStage(++stage);
    if (!lockTested && lockFn && callbacks >= 2 && envInt("RECORDER_LOCK_MS", 0) > 0)
        holdAudioLock();
    int slowTick = 0, slowMs = 0;
    const char* slow = std::getenv("RECORDER_SLOW_TICK");
    if (slow && std::sscanf(slow, "%d:%d", &slowTick, &slowMs) == 2 && ticks == slowTick) {
        record("slowTick\t%d", ticks);
        busyWait(slowMs);
    }
    record("tick\t%d", ticks);
}

void Recorder::drawTestPicture() {
    if (pixels.size() == 1) return;
    const int blockW = width / gridSize;
    const int blockH = height / gridSize;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int column = blockW ? x / blockW : 0;
            const int row = blockH ? y / blockH : 0;
            pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(1 + gridSize * row + column);
        }
}

void Recorder::applyStage(int n) {
    if (n == 1) {
        const int top = (height / 2) & ~(bandRows - 1);
        const int blockW = width / gridSize;
        for (int y = top; y < top + bandRows && y < height; ++y)
            std::memset(&pixels[static_cast<size_t>(y) * width + blockW], bandColour,
                        static_cast<size_t>(blockW));
    } else if (n == 2) {
        for (uint8_t& component : palette) component = static_cast<uint8_t>(63 - component);
        paletteDirty = 1;
    }
    record("stage\t%d\t%d", n, ticks);
}

int Recorder::readStageFile() const {
    std::FILE* file = std::fopen((dir + "/stage").c_str(), "r");
    if (!file) return 0;
    int wanted = 0;
    if (std::fscanf(file, "%d", &wanted) != 1) wanted = 0;
    std::fclose(file);
    return wanted;
}

// Holds the lock for a while and counts the callbacks that ran meanwhile.
void Recorder::holdAudioLock() {
    lockTested = true;
    lockFn(1);
    const int atLock = callbacks;
    busyWait(envInt("RECORDER_LOCK_MS", 0));
    const int beforeUnlock = callbacks;
    lockFn(0);
    record("lockHeld\t%d\t%d", atLock, beforeUnlock);
}

}  // namespace

GAMESTUB_EXPORT GameStub* GameStub_create() { return &recorder; }
