// replay.cpp: see replay.h.
#include "host/replay.h"

#include "host/host_clock.h"
#include "platform/user_files.h"

#ifndef TESSIVAL_VERSION
#error "TESSIVAL_VERSION comes from the project's version in CMakeLists.txt"
#endif

// Carries input both ways between a running game and a recording. When recording, RecordingProxy
// notes each event under the tick it precedes, Recorder holds the lines in memory, and tickDone
// writes them out once that tick has run; the calls go open, start, then note and tickDone tick by
// tick, then finish. When replaying, loadRecording fills a Recording and ReplayFeed walks its
// events with a cursor as the ticks advance. The header functions describe the present module and
// arguments and compare them with the recorded ones.
bool Recorder::open(const std::string& path, std::string& error)
{
    return file.open(path, error);
}

bool Recorder::start(const RecordingHeader& header, std::string& error)
{
    file.write(headerText(header));
    return file.flush(error);
}

void Recorder::note(const RecordedEvent& event)
{
    pending += eventLine(event);
}

bool Recorder::tickDone(long, std::string& error)
{
    file.write(pending);
    pending.clear();
    return file.flush(error);
}

bool Recorder::finish(long ticks, std::string& error)
{
    pending.clear();
    file.write(endLine(ticks));
    return file.commit(error);
}

void RecordingProxy::mouseMove(int x, int y)
{
    recorder.note({nextTick, EventKind::mouse, x, y});
    game.mouseMove(x, y);
}

void RecordingProxy::input(int code, int pressed)
{
    recorder.note({nextTick, EventKind::input, code, pressed});
    game.input(code, pressed);
}

void ReplayFeed::feed(GameStub& game, long tick)
{
    const std::vector<RecordedEvent>& events = recording.events;
    // The cursor only moves forward and stops at the first event for a later tick, so the events
    // must be in ascending tick order. With events at ticks 1, 1 and 4, tick 1 gets two, ticks 2
    // and 3 get none and tick 4 gets the last.
    for (; next < events.size() && events[next].tick <= tick; ++next) {
        const RecordedEvent& e = events[next];
        if (e.kind == EventKind::input)
            game.input(e.a, e.b);
        else
            game.mouseMove(e.a, e.b);
    }
}

long replayUpTo(GameStub& game, const Recording& recording, long ticks)
{
    // A feed of its own starts at the first event and leaves the position of any other feed on
    // this recording alone.
    ReplayFeed feed(recording);
    const VideoInfo video = game.getVideoInfo();
    uint8_t flagged = 0;
    long run = 0;
    while (run < ticks && !game.isDone()) {
        feed.feed(game, run + 1);
        game.tick();
        advanceHostClock();
        ++run;
        if (video.paletteDirty) {
            // Remembered before it is cleared, since a palette change made in an early tick would
            // otherwise be lost to the window.
            flagged |= *video.paletteDirty;
            *video.paletteDirty = 0;
        }
    }
    if (flagged && video.paletteDirty)
        *video.paletteDirty = 1;
    return run;
}

bool loadRecording(const std::string& path, Recording& recording, std::string& error)
{
    std::string text, reason;
    if (readWholeFile(path, text, reason) != FileRead::ok) {
        error = "cannot read the recording " + path + ": " + (reason.empty() ? "no such file" : reason);
        return false;
    }
    ParsedRecording parsed = parseRecording(text);
    if (!parsed.error.empty()) {
        error = path + " " + (parsed.error.compare(0, 5, "line ") == 0 ? "at " : "") + parsed.error;
        return false;
    }
    recording = std::move(parsed.recording);
    return true;
}

std::string replayMismatch(const std::string& path, const RecordingHeader& recorded, const std::string& moduleSha256,
                           const char* const args[4])
{
    const bool otherModule = recorded.moduleSha256 != moduleSha256;
    bool otherArgs = false;
    for (int n = 0; n < 4; ++n) {
        const bool present = args[n] != nullptr;
        // A null argument differs from an empty one: presence is compared first, so the texts are
        // compared only when both are there.
        otherArgs = otherArgs || present != recorded.argPresent[n] || (present && recorded.args[n] != args[n]);
    }
    if (!otherModule && !otherArgs)
        return "";
    const std::string what = otherModule && otherArgs ? "another game module and other arguments"
                             : otherModule            ? "another game module (SHA-256 " + recorded.moduleSha256 + ")"
                                                      : "other arguments";
    return "warning: " + path + " was recorded with " + what + "; the replay may differ";
}

RecordingHeader recordingHeaderFor(const std::string& moduleSha256, const char* const args[4], int width, int height)
{
    RecordingHeader h;
    h.hostVersion = TESSIVAL_VERSION;
    h.moduleSha256 = moduleSha256;
    for (int n = 0; n < 4; ++n) {
        h.argPresent[n] = args[n] != nullptr;
        h.args[n] = args[n] ? args[n] : "";
    }
    h.frameWidth = width;
    h.frameHeight = height;
    h.clockMilliseconds = 10;
    h.audioRate = audioSampleRate;
    h.audioFormat = audioSampleFormat;
    return h;
}
