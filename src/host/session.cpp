// session.cpp: see session.h.
#include "host/session.h"

#include <stdio.h>

#include "host/frame_hash.h"
#include "host/log.h"
#include "host/screenshot.h"
#include "host/sha256.h"
#include "platform/user_files.h"

// Carries one run's recording, replay, hash check and output files from start to exit status.
// prepare opens the inputs and outputs, moduleLoaded and frameKnown deal with what depends on the
// game, and liveInput chooses where live events go; then beforeTick and afterTick enclose each
// tick, and finish settles the files. ticksRun, raised only in afterTick, numbers the ticks for
// feeding, recording and hashing alike. The options are held by reference and must outlive the
// session.
Session::Session(const HostOptions& chosen) : options(chosen) {}

// Returns false in every case, so that a caller can report and stop in one statement; finish turns
// the flag into exit status 1.
bool Session::fail(const std::string& line)
{
    logLine("%s", line.c_str());
    failed = true;
    return false;
}

bool Session::prepare()
{
    std::string error;
    if (!options.replay.empty()) {
        if (!loadRecording(options.replay, recording, error))
            return fail(error);
        // The feed refers to the member recording, which must stay in place and unchanged while
        // the feed lives. Elsewhere a non-null feed is the sign of a replay.
        feed = std::make_unique<ReplayFeed>(recording);
    }
    if (!options.expectHashes.empty()) {
        std::string text, reason;
        if (readWholeFile(options.expectHashes, text, reason) != FileRead::ok)
            return fail("cannot read the hashes " + options.expectHashes + ": " +
                        (reason.empty() ? "no such file" : reason));
        ParsedHashes parsed = parseHashes(text);
        if (!parsed.error.empty())
            return fail(options.expectHashes + " at " + parsed.error);
        // An empty list later means that no comparison was asked for, so an empty file would
        // otherwise pass without any check.
        if (parsed.hashes.empty())
            return fail(options.expectHashes + " holds no hashes");
        expected = std::move(parsed.hashes);
    }
    // Created last, so that a bad input above leaves no part file behind; OutputFile removes
    // its own when a later one fails.
    if ((!options.record.empty() && !recorder.open(options.record, error)) ||
        (!options.hashes.empty() && !hashFile.open(options.hashes, error)) ||
        (!options.png.empty() && !pngFile.open(options.png, error)) ||
        (!options.wav.empty() && !wavFile.open(options.wav, error)))
        return fail(error);
    return true;
}

bool Session::moduleLoaded(const std::string& modulePath, const char* const args[4])
{
    // Only the pointers are kept, so the strings must last until frameKnown puts them into the
    // header.
    for (int n = 0; n < 4; ++n)
        gameArgs[n] = args[n];
    if (options.record.empty() && options.replay.empty())
        return true;
    std::string text, reason;
    if (modulePath.empty() || readWholeFile(modulePath, text, reason) != FileRead::ok)
        return fail("cannot read the game module's file " + modulePath +
                    " for its SHA-256: " + (reason.empty() ? "the system does not say where it is" : reason));
    moduleSha256 = sha256Hex(text.data(), text.size());
    if (feed) {
        const std::string warning = replayMismatch(options.replay, recording.header, moduleSha256, args);
        if (!warning.empty())
            logLine("%s", warning.c_str());
    }
    return true;
}

bool Session::frameKnown(const VideoInfo& video)
{
    std::string error;
    if (feed && (video.width != recording.header.frameWidth || video.height != recording.header.frameHeight))
        return fail(options.replay + " was recorded with a " + std::to_string(recording.header.frameWidth) + "x" +
                    std::to_string(recording.header.frameHeight) + " frame; this game's is " +
                    std::to_string(video.width) + "x" + std::to_string(video.height));
    if (!options.record.empty() &&
        !recorder.start(recordingHeaderFor(moduleSha256, gameArgs, video.width, video.height), error))
        return fail(error);
    return true;
}

GameStub& Session::liveInput(GameStub& game)
{
    if (!options.record.empty()) {
        recordingProxy = std::make_unique<RecordingProxy>(game, recorder);
        return *recordingProxy;
    }
    if (feed) {
        mutedProxy = std::make_unique<MutedProxy>(game);
        return *mutedProxy;
    }
    return game;
}

bool Session::beforeTick(GameStub& game)
{
    // A limit of 0 or less means none. With 3, ticks 1 to 3 run and the call made when ticksRun is
    // 3 ends the run.
    if (options.frames > 0 && ticksRun >= options.frames)
        return false;
    if (feed) {
        if (feed->over(ticksRun))
            return false;
        // This must be the game itself, not what liveInput returned in a replay: MutedProxy would
        // drop the recorded events.
        feed->feed(game, ticksRun + 1);
    }
    if (recordingProxy)
        recordingProxy->nextTick = ticksRun + 1;
    return true;
}

long Session::catchUp(GameStub& game) const
{
    return feed ? replayUpTo(game, recording, ticksRun) : 0;
}

bool Session::afterTick(const VideoInfo& video)
{
    const long tick = ++ticksRun;
    // Input given between two ticks (a pad that went, say) comes before the next one.
    if (recordingProxy)
        recordingProxy->nextTick = tick + 1;
    std::string error;
    if (!options.record.empty() && !recorder.tickDone(tick, error))
        return fail(error);
    if (!options.hashes.empty() || !expected.empty()) {
        const uint64_t hash = frameHash(video);
        if (hashFile.isOpen()) {
            hashFile.write(hashLine(tick, hash));
            // Flushed before the comparison, so that the hash of a differing tick is in the file
            // too.
            if (!hashFile.flush(error))
                return fail(error);
        }
        if (!expected.empty()) {
            // This also keeps the index below in range: with 100 hashes, tick 100 reads entry 99
            // and tick 101 fails here.
            if (static_cast<size_t>(tick) > expected.size())
                return fail(options.expectHashes + " has hashes for " + std::to_string(expected.size()) +
                            " ticks; the run went on to tick " + std::to_string(tick));
            const uint64_t want = expected[static_cast<size_t>(tick) - 1];
            if (hash != want) {
                char line[160];
                snprintf(line, sizeof line, "tick %ld: the frame's hash is %016llx; %s expects %016llx", tick,
                         static_cast<unsigned long long>(hash), options.expectHashes.c_str(),
                         static_cast<unsigned long long>(want));
                return fail(line);
            }
        }
    }
    if (pngFile.isOpen() && tick == options.pngTick) {
        if (!writeFramePng(pngFile.stream(), video.pixels, video.width, video.height, video.palette, error))
            return fail("cannot write " + options.png + ": " + error);
        if (!pngFile.commit(error))
            return fail(error);
    }
    return true;
}

int Session::finish()
{
    std::string error;
    // A hash that differed is told; what was hashed up to it is still worth keeping.
    const bool keepOutputs = !failed || ticksRun > 0;
    // The counterpart of the check in afterTick: with 100 hashes, a run of 60 ticks fails here. It
    // is skipped after an earlier failure, which has been told already. keepOutputs is settled
    // beforehand, so a run found too short still has its recording and hashes completed.
    if (!failed && !expected.empty() && static_cast<size_t>(ticksRun) < expected.size())
        fail(options.expectHashes + " has hashes for " + std::to_string(expected.size()) +
             " ticks; the run ended after " + std::to_string(ticksRun));
    if (!failed && pngFile.isOpen())
        fail("--png-at " + std::to_string(options.pngTick) + ": the run ended after " + std::to_string(ticksRun) +
             " ticks, so " + options.png + " was not written");
    pngFile.discard();
    if (keepOutputs) {
        if (!options.record.empty() && !recorder.finish(ticksRun, error))
            fail(error);
        if (!hashFile.commit(error))
            fail(error);
    }
    return failed ? 1 : 0;
}
