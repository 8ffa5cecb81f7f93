// session.h: what the recording options ask of one run, windowed or headless.
//
// Everything a run reads is read, and every file it writes is created (as FILE.part), before
// the game module is loaded, so that a bad file or an unwritable path ends the host before
// anything has started, with nothing left behind. Then, tick by tick: the recorded input is
// fed, the live input recorded, each frame hashed, compared and written; at the end the files
// are moved into place. Every problem is one "tessival: " line on standard error.
#ifndef TESSIVAL_SESSION_H
#define TESSIVAL_SESSION_H

#include <memory>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "tessival/game_stub.h"
#include "host/output_file.h"
#include "host/recording.h"
#include "host/replay.h"

class Session {
public:
    explicit Session(const HostOptions& options);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reads the recording and the expected hashes and creates the output files; false after
    // the line that says why.
    bool prepare();
    // The game module is loaded from modulePath and will get args: warns once when they differ
    // from the recording's. False after the line that says why (its file cannot be read).
    bool moduleLoaded(const std::string& modulePath, const char* const args[4]);
    // The game's frame is known: starts the recording, or checks the replay's frame size.
    bool frameKnown(const VideoInfo& video);
    // Where live input goes: the game, the recording stand-in, or nowhere in a replay.
    GameStub& liveInput(GameStub& game);
    // Before the input of the next tick: false when the run is over (--frames, or the
    // recording ended). Feeds the recorded input of that tick.
    bool beforeTick(GameStub& game);
    // After each tick, with the frame as the game left it: false when the run must stop with
    // status 1 (a hash differed, a file could not be written).
    bool afterTick(const VideoInfo& video);
    // At the end of the run: completes the files. Returns the exit status, 0 or 1.
    int finish();

    // In a replay: runs the recorded ticks so far (1 to ticks()) on a new version of the game,
    // initialised and on a clock started anew, so that it stands where the replay stands; the
    // frames are not hashed again. Returns the ticks run.
    long catchUp(GameStub& game) const;

    long ticks() const { return ticksRun; }
    bool replays() const { return feed != nullptr; }
    bool headless() const { return options.headless; }
    // True in a recorded or replayed run.
    bool recordsOrReplays() const { return !options.record.empty() || !options.replay.empty(); }
    // Only in a headless run, after prepare: the WAV file to write, or null.
    OutputFile* wav() { return wavFile.isOpen() ? &wavFile : nullptr; }

private:
    bool fail(const std::string& line);

    const HostOptions& options;
    Recording recording;
    std::unique_ptr<ReplayFeed> feed;
    Recorder recorder;
    std::unique_ptr<RecordingProxy> recordingProxy;
    std::unique_ptr<MutedProxy> mutedProxy;
    std::string moduleSha256;
    const char* gameArgs[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<uint64_t> expected;
    OutputFile hashFile, pngFile, wavFile;
    long ticksRun = 0;
    bool failed = false;
};

#endif
