// replay.h: recording the game's input as it reaches the game, and feeding a recording back.
//
// Recording wraps the game in a stand-in that passes every call on and writes down input and
// pointer moves with the tick they precede; the host's own keys never reach it, so they are
// never written. Replaying hands the game the recorded events just before their ticks, and
// the stand-in MutedProxy drops the live ones.
#ifndef TESSIVAL_REPLAY_H
#define TESSIVAL_REPLAY_H

#include <string>

#include "tessival/game_stub.h"
#include "host/output_file.h"
#include "host/recording.h"

class Recorder {
public:
    // Creates the file (as FILE.part until finish), before anything is played.
    bool open(const std::string& path, std::string& error);
    // Writes the header, once the game's frame is known.
    bool start(const RecordingHeader& header, std::string& error);
    void note(const RecordedEvent& event);
    // The tick of this number has run: its events go to the file, and to the disk.
    bool tickDone(long tick, std::string& error);
    // After the last tick: the end line, and the file in its place. Events noted for a tick
    // that never ran (the input that came with the window's close) are left out.
    bool finish(long ticks, std::string& error);

private:
    OutputFile file;
    std::string pending;  // the lines of the tick to come
};

// Passes everything on to game; input and mouseMove are also noted, at tick.
class RecordingProxy final : public GameStub {
public:
    RecordingProxy(GameStub& played, Recorder& into) : game(played), recorder(into) {}
    long nextTick = 1;  // the tick the input now given comes before

    int init(int count, const char** args, char* errorText) override { return game.init(count, args, errorText); }
    void shutdown() override { game.shutdown(); }
    VideoInfo getVideoInfo() override { return game.getVideoInfo(); }
    AudioHook getAudioHook(int frequency, int format, AudioLockFn lock) override
    {
        return game.getAudioHook(frequency, format, lock);
    }
    void mouseMove(int x, int y) override;
    void input(int code, int pressed) override;
    int isDone() override { return game.isDone(); }
    void tick() override { game.tick(); }

private:
    GameStub& game;
    Recorder& recorder;
};

// Drops live input and pointer moves; the rest is passed on.
class MutedProxy final : public GameStub {
public:
    explicit MutedProxy(GameStub& played) : game(played) {}
    int init(int count, const char** args, char* errorText) override { return game.init(count, args, errorText); }
    void shutdown() override { game.shutdown(); }
    VideoInfo getVideoInfo() override { return game.getVideoInfo(); }
    AudioHook getAudioHook(int frequency, int format, AudioLockFn lock) override
    {
        return game.getAudioHook(frequency, format, lock);
    }
    void mouseMove(int, int) override {}
    void input(int, int) override {}
    int isDone() override { return game.isDone(); }
    void tick() override { game.tick(); }

private:
    GameStub& game;
};

class ReplayFeed {
public:
    explicit ReplayFeed(const Recording& played) : recording(played) {}
    // Gives game the events recorded before tick, in their order.
    void feed(GameStub& game, long tick);
    // True once ticks ticks have run and the recording has no more.
    bool over(long ticks) const { return ticks >= recording.ticks; }

private:
    const Recording& recording;
    size_t next = 0;
};

// Runs ticks 1 to ticks of recording on an initialised game as a headless run does: each
// tick's recorded input, the tick, the game's clock 10 ms on, the palette flag taken. Nothing
// is drawn, heard or hashed. Stops early when the game says it is done; returns the ticks run.
// A palette flagged on the way is left flagged, for the window to take.
long replayUpTo(GameStub& game, const Recording& recording, long ticks);

// Reads a recording from a file; false with error (naming the file) when it cannot be replayed.
bool loadRecording(const std::string& path, Recording& recording, std::string& error);

// The one warning line when the module or the arguments differ from the recording's, "" when
// both are the same.
std::string replayMismatch(const std::string& path, const RecordingHeader& recorded, const std::string& moduleSha256,
                           const char* const args[4]);

// The header of a recording about to be made.
RecordingHeader recordingHeaderFor(const std::string& moduleSha256, const char* const args[4], int width, int height);

#endif
