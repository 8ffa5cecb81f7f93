// The headless run with a probe game in the process: the sound callback is pulled for 22050
// samples per 100 ticks and never drifts, the game's clock reads one pause more at each tick,
// a replay hands each event to the game just before its tick and ends with the recording,
// a catch-up runs the first ticks of such a replay, and --expect-hashes stops the run at the
// first tick that differs.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "host/frame_hash.h"
#include "host/headless.h"
#include "host/host_clock.h"
#include "host/recording.h"
#include "host/replay.h"
#include "host/session.h"

namespace {

// Writes down what the host does to it, tick by tick.
class ProbeGame final : public GameStub {
public:
    int init(int, const char**, char*) override { return 0; }
    void shutdown() override { shutDown = true; }
    VideoInfo getVideoInfo() override
    {
        return VideoInfo{width, height, pixels.data(), palette, &paletteDirty, &cursorVisible};
    }
    AudioHook getAudioHook(int, int, AudioLockFn) override { return AudioHook{callback, this}; }
    void mouseMove(int x, int y) override { calls.push_back("mouse " + std::to_string(x) + " " + std::to_string(y)); }
    void input(int code, int pressed) override
    {
        calls.push_back("input " + std::to_string(code) + " " + std::to_string(pressed));
    }
    int isDone() override { return 0; }
    void tick() override
    {
        ++ticks;
        clockAtTick.push_back(hostClockNow());
        calls.push_back("tick " + std::to_string(ticks));
        // The frame changes with each tick, the palette at tick 3.
        pixels[size_t(ticks) % pixels.size()] = uint8_t(ticks);
        if (ticks == 3) {
            palette[7] = 1;
            paletteDirty = 1;
        }
        bytesAtTick.push_back(0);
    }

    static void callback(void* userdata, uint8_t* stream, int len)
    {
        auto* game = static_cast<ProbeGame*>(userdata);
        for (int i = 0; i < len; ++i)
            stream[i] = 0;
        // Pulled after the tick it belongs to.
        game->bytesAtTick.back() += len;
    }

    int32_t width = 320, height = 200;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 0);
    uint8_t palette[768] = {};
    uint8_t paletteDirty = 0, cursorVisible = 0;
    long ticks = 0;
    bool shutDown = false;
    std::vector<int64_t> clockAtTick;
    std::vector<int> bytesAtTick;
    std::vector<std::string> calls;
};

std::string tempPath(const std::string& name)
{
    return testing::TempDir() + "/headless_test_" + name;
}

void writeFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

int runProbe(ProbeGame& game, const HostOptions& options)
{
    Session session(options);
    if (!session.prepare())
        return -1;
    const char* args[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!session.moduleLoaded("/proc/self/exe", args))
        return -1;
    startHostClock(ClockKind::ticks);
    return runHeadless(game, session);
}

TEST(Headless, SoundIsPulledFor22050SamplesEveryHundredTicksAndTheClockMovesOnePausePerTick)
{
    ProbeGame game;
    HostOptions options;
    options.headless = true;
    options.frames = 10000;
    ASSERT_EQ(runProbe(game, options), 0);
    ASSERT_EQ(game.ticks, 10000);
    EXPECT_TRUE(game.shutDown);
    long samples = 0;
    for (long t = 0; t < game.ticks; ++t) {
        const int tickSamples = game.bytesAtTick[size_t(t)] / 2;
        ASSERT_TRUE(tickSamples == 220 || tickSamples == 221) << "tick " << t + 1 << ": " << tickSamples;
        samples += tickSamples;
        if ((t + 1) % 100 == 0) {
            ASSERT_EQ(samples, 22050 * (t + 1) / 100) << "after tick " << t + 1;
        }
        // Never more than one sample from 220.5 a tick.
        ASSERT_LE(2 * samples - 441 * (t + 1), 2) << "after tick " << t + 1;
        ASSERT_GE(2 * samples - 441 * (t + 1), -2) << "after tick " << t + 1;
        ASSERT_EQ(game.clockAtTick[size_t(t)], 10 * t) << "the clock during tick " << t + 1;
    }
}

Recording sixTicks()
{
    Recording recording;
    recording.header.hostVersion = "1.0.0";
    recording.header.moduleSha256 = std::string(64, '0');
    recording.header.frameWidth = 320;
    recording.header.frameHeight = 200;
    recording.header.clockMilliseconds = 10;
    recording.header.audioRate = 22050;
    recording.header.audioFormat = 32784;
    recording.events = {{1, EventKind::mouse, 5, 6},
                        {1, EventKind::input, 0, 1},
                        {3, EventKind::input, 0, 0},
                        {5, EventKind::mouse, 319, 199}};
    recording.ticks = 6;
    return recording;
}

TEST(Headless, AReplayGivesEachEventJustBeforeItsTickAndEndsWithTheRecording)
{
    const Recording recording = sixTicks();
    std::string text = headerText(recording.header);
    for (const RecordedEvent& e : recording.events)
        text += eventLine(e);
    writeFile(tempPath("game.rec"), text + endLine(recording.ticks));

    ProbeGame game;
    HostOptions options;
    options.headless = true;
    options.replay = tempPath("game.rec");
    // The warning about another module goes to standard error; the run goes on.
    ASSERT_EQ(runProbe(game, options), 0);
    const std::vector<std::string> expected = {"mouse 5 6", "input 0 1", "tick 1",        "tick 2", "input 0 0",
                                               "tick 3",    "tick 4",    "mouse 319 199", "tick 5", "tick 6"};
    EXPECT_EQ(game.calls, expected);
}

// A new version under --watch is brought to tick N of a replay: it gets what a headless
// replay of it gives up to that tick, at the same times, and the palette flag it raised.
TEST(Headless, ACatchUpGivesTheGameTheFirstTicksOfAHeadlessReplay)
{
    const Recording recording = sixTicks();
    ProbeGame whole;
    startHostClock(ClockKind::ticks);
    ASSERT_EQ(replayUpTo(whole, recording, recording.ticks), 6);
    ASSERT_EQ(whole.calls, (std::vector<std::string>{"mouse 5 6", "input 0 1", "tick 1", "tick 2", "input 0 0",
                                                     "tick 3", "tick 4", "mouse 319 199", "tick 5", "tick 6"}));
    const struct {
        long ticks;
        size_t calls;  // how many of the whole replay's calls came before the end of tick N
        uint8_t paletteFlag;
    } cases[] = {{0, 0, 0}, {1, 3, 0}, {2, 4, 0}, {3, 6, 1}, {5, 9, 1}, {6, 10, 1}};
    for (const auto& c : cases) {
        ProbeGame game;
        startHostClock(ClockKind::ticks);
        EXPECT_EQ(replayUpTo(game, recording, c.ticks), c.ticks);
        EXPECT_EQ(game.calls, std::vector<std::string>(whole.calls.begin(), whole.calls.begin() + long(c.calls)))
            << c.ticks << " ticks";
        EXPECT_EQ(game.clockAtTick,
                  std::vector<int64_t>(whole.clockAtTick.begin(), whole.clockAtTick.begin() + c.ticks))
            << c.ticks << " ticks";
        EXPECT_EQ(hostClockNow(), 10 * c.ticks) << "the clock goes on from the tick reached";
        EXPECT_EQ(game.paletteDirty, c.paletteFlag) << c.ticks << " ticks";
    }
}

TEST(Headless, ExpectedHashesStopTheRunAtTheFirstTickThatDiffers)
{
    ProbeGame reference;
    HostOptions options;
    options.headless = true;
    options.frames = 8;
    options.hashes = tempPath("reference.hashes");
    ASSERT_EQ(runProbe(reference, options), 0);
    std::string text;
    {
        FILE* f = fopen(options.hashes.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        text.assign(buffer, fread(buffer, 1, sizeof buffer, f));
        fclose(f);
    }
    const ParsedHashes parsed = parseHashes(text);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.hashes.size(), 8u);

    const struct {
        long changedLine;  // the line of the file given another hash; 0 none
        int status;
        long ticksRun;
    } cases[] = {{0, 0, 8}, {1, 1, 1}, {3, 1, 3}, {8, 1, 8}};
    for (const auto& c : cases) {
        std::string changed;
        for (size_t n = 0; n < parsed.hashes.size(); ++n)
            changed += hashLine(long(n) + 1, parsed.hashes[n] ^ (long(n) + 1 == c.changedLine ? 1u : 0u));
        writeFile(tempPath("expected.hashes"), changed);
        ProbeGame game;
        HostOptions check;
        check.headless = true;
        check.frames = 8;
        check.expectHashes = tempPath("expected.hashes");
        EXPECT_EQ(runProbe(game, check), c.status) << "line " << c.changedLine;
        EXPECT_EQ(game.ticks, c.ticksRun) << "line " << c.changedLine;
        EXPECT_TRUE(game.shutDown);
    }
}

}  // namespace
