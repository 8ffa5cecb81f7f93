// recording_game.cpp: the test game; see recording_game.h.
#include "recording_game.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

// Four to a row, as the blocks of the picture lie; the formatter would fill the rows.
// clang-format off
const uint8_t testColours[17][3] = {
    {63, 0, 0},   {0, 63, 0},   {0, 0, 63},   {63, 63, 63},
    {1, 1, 1},    {33, 17, 45}, {62, 31, 2},  {10, 50, 20},
    {40, 8, 60},  {20, 40, 30}, {55, 55, 5},  {5, 60, 58},
    {30, 30, 30}, {48, 12, 36}, {14, 28, 42}, {60, 44, 22},
    {12, 62, 40},
};
// clang-format on

namespace {

constexpr int gridSize = 4;
constexpr int bandColour = 17;
// How long a callback waits to be released before it gives up, so that a broken host ends
// its test instead of hanging it.
constexpr auto releaseLimit = std::chrono::seconds(20);

// The game whose sound plays: the callback's userdata may be null, so it cannot say.
RecordingGame* soundGame = nullptr;

void soundCallback(void* userdata, uint8_t* stream, int len)
{
    soundGame->fillSound(userdata, stream, len);
}

// Busy waits, here and in the callback, keep the game free of threading headers that not
// every MinGW build has.
void busyWait(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
    }
}

std::string number(long long value)
{
    return std::to_string(value);
}

// Built with TESSIVAL_STAMPS, tick, input and mouseMove end with the steady clock's time in
// nanoseconds (CLOCK_MONOTONIC on Linux, what Python's time.monotonic reads), so that a test
// can measure the rate of ticks and the delay of input from outside.
std::vector<std::string> stamped(std::vector<std::string> entry)
{
#if defined(TESSIVAL_STAMPS)
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    entry.push_back(number(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
#endif
    return entry;
}

}  // namespace

RecordingGame::RecordingGame(const GameScript& s) : script(s) {}

RecordingGame::~RecordingGame()
{
    if (soundGame == this)
        soundGame = nullptr;
    if (log)
        std::fclose(log);
}

void RecordingGame::record(std::vector<std::string> entry)
{
    if (script.sink) {
        script.sink(entry);
        return;
    }
    if (!log)
        return;
    std::string line;
    for (const std::string& field : entry)
        line += (line.empty() ? "" : "\t") + field;
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
}

int RecordingGame::init(int count, const char** args, char* errorText)
{
    dir = args[0] ? args[0] : ".";
    if (!script.sink)
        log = std::fopen((dir + "/recorder.log").c_str(), "w");
    std::vector<std::string> entry{"init", number(count)};
    for (int i = 0; i < count; ++i)
        entry.push_back(args[i] ? args[i] : "(null)");
    record(entry);
    errorBuffer = errorText;
    // A text shorter than the buffer ends with its NUL; a longer one fills all of it with no
    // NUL, as a careless module would leave it.
    if (!script.initText.empty())
        std::strncpy(errorText, script.initText.c_str(), errorTextSize);
    // A size the host must refuse is still reported as given; it gets no buffer of that size.
    const bool showable = script.width > 0 && script.width <= 8192 && script.height > 0 && script.height <= 8192;
    pixels.assign(showable ? static_cast<size_t>(script.width) * script.height : 1, 0);
    if (showable)
        drawTestPicture();
    std::memset(palette, 0, sizeof palette);
    for (size_t i = 0; i < sizeof testColours / sizeof testColours[0]; ++i)
        std::memcpy(&palette[3 * (i + 1)], testColours[i], 3);
    cursorVisible = script.cursorVisible ? 1 : 0;
    return script.initResult;
}

void RecordingGame::shutdown()
{
    record({"shutdown", inCallback ? "1" : "0"});
    releaseCallbacks();
}

VideoInfo RecordingGame::getVideoInfo()
{
    record({"getVideoInfo", number(script.width), number(script.height)});
    VideoInfo video{script.width, script.height, pixels.data(), palette, &paletteDirty, &cursorVisible};
    if (script.nullField == "pixels")
        video.pixels = nullptr;
    if (script.nullField == "palette")
        video.palette = nullptr;
    if (script.nullField == "paletteDirty")
        video.paletteDirty = nullptr;
    if (script.nullField == "cursorVisible")
        video.cursorVisible = nullptr;
    return video;
}

AudioHook RecordingGame::getAudioHook(int frequency, int format, AudioLockFn lock)
{
    record({"getAudioHook", number(frequency), number(format), lock ? "lock" : "nolock"});
    lockFn = lock;
    if (script.soundCallback)
        soundGame = this;
    hook = AudioHook{script.soundCallback ? soundCallback : nullptr, script.soundUserdata ? this : nullptr};
    return hook;
}

void RecordingGame::fillSound(void* userdata, uint8_t* stream, int len)
{
    inCallback = true;
    const char* seen = userdata == this ? "self" : userdata ? "other" : "null";
    record({"callback", seen, number(len)});
    int64_t n = samplesWritten;
    for (int i = 0; i + 1 < len; i += 2, ++n) {
        const int sample = static_cast<int>(n % 1000) * 50 - 25000;
        stream[i] = static_cast<uint8_t>(sample & 0xFF);
        stream[i + 1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
    }
    samplesWritten = n;
    const auto giveUp = std::chrono::steady_clock::now() + releaseLimit;
    while (script.callbackWaitsForRelease && !callbacksReleased && std::chrono::steady_clock::now() < giveUp) {
    }
    ++callbacks;
    inCallback = false;
}

void RecordingGame::mouseMove(int x, int y)
{
    record(stamped({"mouseMove", number(x), number(y)}));
    if (script.drawInput && x >= 0 && y >= 0 && x < script.width && y < script.height && pixels.size() > 1)
        pixels[static_cast<size_t>(y) * script.width + x] = bandColour;
}

void RecordingGame::input(int code, int pressed)
{
    record(stamped({"input", number(code), number(pressed)}));
    if (script.drawInput && pixels.size() > 1) {
        const size_t x = static_cast<size_t>(inputs % script.width);
        pixels[static_cast<size_t>(script.height - 1) * script.width + x] =
            static_cast<uint8_t>(1 + (2 * code + pressed) % 16);
    }
    ++inputs;
    if (!pressed && code == script.doneAfterRelease)
        done = true;
}

int RecordingGame::isDone()
{
    const bool result = done || (script.doneAfterTicks >= 0 && ticks >= script.doneAfterTicks);
    record({"isDone", result ? "1" : "0"});
    return result ? 1 : 0;
}

void RecordingGame::tick()
{
    ++ticks;
    if (ticks == 1) {
        if (!script.runText.empty())
            std::strncpy(errorBuffer, script.runText.c_str(), errorTextSize);
        if (script.flagPalette)
            paletteDirty = 1;
    }
    const int wanted = script.sink ? wantedStage : readStageFile();
    while (stage < wanted)
        applyStage(++stage);
    if (!lockTested && lockFn && callbacks >= 2 && script.holdLockMs > 0)
        holdAudioLock();
    if (script.slowTick > 0 && ticks == script.slowTick) {
        record({"slowTick", number(ticks)});
        busyWait(script.slowTickMs);
    }
    if (script.drawInput && clock && pixels.size() > 1 && script.height > 1)
        pixels[script.width + static_cast<size_t>(clock() / 10 % script.width)] = bandColour;
    if (script.changedPixelTick > 0 && ticks >= script.changedPixelTick && pixels.size() > 1)
        pixels[script.width - 1] = 5;
    record(stamped({"tick", number(ticks)}));
}

void RecordingGame::drawTestPicture()
{
    const int blockW = script.width / gridSize;
    const int blockH = script.height / gridSize;
    for (int y = 0; y < script.height; ++y)
        for (int x = 0; x < script.width; ++x) {
            const int column = blockW ? x / blockW : 0;
            const int row = blockH ? y / blockH : 0;
            pixels[static_cast<size_t>(y) * script.width + x] = static_cast<uint8_t>(1 + gridSize * row + column);
        }
}

void RecordingGame::applyStage(int n)
{
    if (n == 1) {
        const int top = (script.height / 2) & ~(frameBandRows - 1);
        const int blockW = script.width / gridSize;
        for (int y = top; y < top + frameBandRows && y < script.height; ++y)
            std::memset(&pixels[static_cast<size_t>(y) * script.width + blockW], bandColour,
                        static_cast<size_t>(blockW));
    } else if (n == 2) {
        for (uint8_t& component : palette)
            component = static_cast<uint8_t>(63 - component);
        paletteDirty = 1;
    }
    record({"stage", number(n), number(ticks)});
}

int RecordingGame::readStageFile() const
{
    std::FILE* file = std::fopen((dir + "/stage").c_str(), "r");
    if (!file)
        return 0;
    int wanted = 0;
    if (std::fscanf(file, "%d", &wanted) != 1)
        wanted = 0;
    std::fclose(file);
    return wanted;
}

// Holds the lock for a while and counts the callbacks that ran meanwhile.
void RecordingGame::holdAudioLock()
{
    lockTested = true;
    lockFn(1);
    const int atLock = callbacks;
    busyWait(script.holdLockMs);
    const int beforeUnlock = callbacks;
    lockFn(0);
    record({"lockHeld", number(atLock), number(beforeUnlock)});
}
