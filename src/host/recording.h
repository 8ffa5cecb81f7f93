// recording.h: the text file of a recorded game, written and read.
//
// A recording holds what the game received from its player, tick by tick, and what it was
// played with. One line each, fields separated by one space:
//
//   tessival-recording 1                  the magic line, with the format's version
//   host 1.0.0                            the Tessival that wrote it
//   module-sha256 <64 hex digits>         the game module's file
//   arg 0 "--demo"                        the game's four arguments, in order; a null one is
//   arg 1 -                               written as -, the others quoted with \\ \" \n \r \t
//   arg 2 "."                             and \xHH escapes for the other control bytes
//   arg 3 -
//   frame 320 200                         the game's frame size
//   clock 10                              milliseconds of the game's clock per tick
//   audio 22050 32784                     what getAudioHook was given (rate, SDL format)
//   <tick> input <code> <pressed>         events, in the order the game received them; tick
//   <tick> mouse <x> <y>                  counts from 1, and an event is given just before
//   ...                                   the tick of its number runs
//   end <ticks>                           the number of ticks played; the last line
//
// Every line ends in "\n". The file is written as the game goes, one tick's lines at a time,
// so a run cut off by a crash leaves a valid prefix: every whole line of it is right, but it
// has no end line, and reading it says so (a prefix is replayed by adding "end N", N at least
// the tick of its last event).
#ifndef TESSIVAL_RECORDING_H
#define TESSIVAL_RECORDING_H

#include <stdint.h>

#include <string>
#include <vector>

constexpr const char* recordingMagic = "tessival-recording";
constexpr int recordingVersion = 1;

struct RecordingHeader {
    std::string hostVersion;
    std::string moduleSha256;
    std::string args[4];
    bool argPresent[4] = {false, false, false, false};  // false: a null argument
    int frameWidth = 0, frameHeight = 0;
    int clockMilliseconds = 0;
    int audioRate = 0, audioFormat = 0;
};

enum class EventKind { input, mouse };

struct RecordedEvent {
    long tick;
    EventKind kind;
    int a, b;  // input: code and pressed; mouse: x and y
    bool operator==(const RecordedEvent& o) const { return tick == o.tick && kind == o.kind && a == o.a && b == o.b; }
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedEvent> events;  // in tick order
    long ticks = 0;
};

std::string headerText(const RecordingHeader& header);
std::string eventLine(const RecordedEvent& event);
std::string endLine(long ticks);

struct ParsedRecording {
    Recording recording;
    std::string error;  // empty when the text is a whole recording; else what is wrong, with its line
};

ParsedRecording parseRecording(const std::string& text);

// An argument as the header writes it, and back; false for a field that is not one.
std::string quoteArgument(const char* arg);
bool unquoteArgument(const std::string& field, std::string& arg, bool& present);

#endif
