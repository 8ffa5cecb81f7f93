// headless.cpp: see headless.h.
#include "host/headless.h"

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "host/frame_check.h"
#include "host/frame_hash.h"
#include "host/log.h"
#include "tessival/game_stub.h"
#include "host/host_clock.h"
#include "host/session.h"
#include "host/wav_file.h"

namespace {

// The callback runs on this thread, between ticks: there is nothing to hold off.
void noAudioLock(int) {}

constexpr int bytesPerSample = 2;
// The largest sound a WAV file's 32-bit sizes can describe.
constexpr uint64_t maxWavData = 0xffffffffull - wavHeaderBytes - 8;

// The header goes out first with a data size of 0, pull appends samples behind it, and finish
// rewrites it at offset 0 once the length is known. Without a file the callback is still pulled,
// so the game runs the same either way.
class SoundPull {
public:
    SoundPull(const AudioHook& gameHook, OutputFile* toFile) : hook(gameHook), wav(toFile)
    {
        if (wav) {
            const auto header = wavHeader(audioSampleRate, 0);
            wav->write(header.data(), header.size());
        }
    }

    // Pulls the samples of one tick; false when the WAV file would grow too long.
    bool pull(long tick)
    {
        // 22050 samples over 100 ticks average 220.5, or 441 bytes, so the count has to vary with
        // the tick number.
        const size_t bytes = size_t(samplesForTick(tick)) * bytesPerSample;
        // Zeroed on each tick, so that a game without a callback gives silence of the right
        // length.
        buffer.assign(bytes, 0);
        if (hook.callback)
            hook.callback(hook.userdata, buffer.data(), static_cast<int>(bytes));
        if (!wav)
            return true;
        // Tested before the write, so written never passes the limit and finish can narrow it to
        // 32 bits without loss.
        if (written + bytes > maxWavData)
            return false;
        wav->write(buffer.data(), bytes);
        written += bytes;
        return true;
    }

    bool finish(std::string& error)
    {
        if (!wav)
            return true;
        const auto header = wavHeader(audioSampleRate, static_cast<uint32_t>(written));
        wav->writeAt(0, header.data(), header.size());
        return wav->commit(error);
    }

private:
    AudioHook hook;
    OutputFile* wav;
    std::vector<uint8_t> buffer;
    uint64_t written = 0;
};

}  // namespace

int runHeadless(GameStub& game, Session& session)
{
    SoundPull sound(game.getAudioHook(audioSampleRate, audioSampleFormat, noAudioLock), session.wav());
    const VideoInfo video = game.getVideoInfo();
    const std::string problem = frameProblem(video);
    // The game is already initialised here, so a refusal still owes it a shutdown.
    if (!problem.empty() || !session.frameKnown(video)) {
        if (!problem.empty())
            logLine("%s", problem.c_str());
        game.shutdown();
        session.finish();
        return 1;
    }
    bool stopped = false;
    // A false from beforeTick is an ordinary end and leaves the status to the session; a false
    // from afterTick forces status 1.
    while (!game.isDone() && session.beforeTick(game)) {
        game.tick();
        advanceHostClock();
        if (!session.afterTick(video)) {
            stopped = true;
            break;
        }
        *video.paletteDirty = 0;
        if (!sound.pull(session.ticks())) {
            logLine("the sound is too long for a WAV file");
            stopped = true;
            break;
        }
    }
    game.shutdown();
    std::string error;
    // Reached after an early stop too, so the sound pulled until then still gets its final header.
    if (!sound.finish(error))
        logLine("%s", error.c_str());
    const int status = session.finish();
    return stopped || !error.empty() ? 1 : status;
}
