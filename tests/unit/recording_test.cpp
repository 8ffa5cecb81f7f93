// The recording's text: what is written reads back as the same history, header and all, and
// each kind of bad file is refused with its reason and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/recording.h"

namespace {

// Recordings are built in memory, turned into text, parsed and compared, with no file on disk.
// This header is the common start: the round trip test varies it and adds events, the layout test
// compares the text with a literal, and the bad file test appends broken lines to it. The writing
// side is the host's headerText, eventLine and endLine, joined by written(); the reading side is
// parseRecording, which gives either a recording or an error text.
RecordingHeader sampleHeader()
{
    RecordingHeader h;
    h.hostVersion = "1.0.0";
    // The parser takes exactly 64 lower-case hex digits, so any filler has to be one of those.
    h.moduleSha256 = std::string(64, 'a');
    h.args[0] = "--demo";
    // The flag, not the text, says whether an argument was given. Slots 1 and 3 are left without
    // it and are written as "-".
    h.argPresent[0] = true;
    h.args[2] = ".";
    h.argPresent[2] = true;
    h.frameWidth = 320;
    h.frameHeight = 200;
    h.clockMilliseconds = 10;
    h.audioRate = 22050;
    h.audioFormat = 32784;
    return h;
}

// Puts the pieces in the order the parser demands: header, events, end line. Each helper ends its
// own lines, so nothing is added between them.
std::string written(const Recording& r)
{
    std::string text = headerText(r.header);
    for (const RecordedEvent& e : r.events)
        text += eventLine(e);
    return text + endLine(r.ticks);
}

TEST(Recording, AHistoryReadsBackAsItWasWritten)
{
    const RecordingHeader plain = sampleHeader();
    RecordingHeader odd = sampleHeader();
    // Spaces, quotes, backslashes, control bytes and UTF-8 in arguments; all four present.
    const char* args[4] = {"two  spaces ", "\"quoted\" \\path\\", "tab\tnew\nline\r\x01\x7f", "h\xc3\xa9"};
    for (int n = 0; n < 4; ++n) {
        odd.args[n] = args[n];
        odd.argPresent[n] = true;
    }
    odd.args[1] = "";
    // With a frame of 8192 by 8 the last pixel is (8191,7), the pointer position used in the last
    // case.
    odd.frameWidth = 8192;
    odd.frameHeight = 8;
    const struct {
        const char* what;
        RecordingHeader header;
        std::vector<RecordedEvent> events;
        // May lie beyond the last event or on the same tick, but not before it; without events any
        // length will do, as with 6000.
        long ticks;
    } cases[] = {
        {"no input at all", plain, {}, 0},
        {"ticks without input", plain, {}, 6000},
        {"one press", plain, {{1, EventKind::input, 4, 1}}, 1},
        {"a game",
         plain,
         {{1, EventKind::mouse, 0, 0},
          {1, EventKind::input, 4, 1},
          {1, EventKind::input, 4, 0},
          {2, EventKind::mouse, 319, 199},
          {2, EventKind::mouse, 160, 100},
          {75, EventKind::input, 0, 1},
          {900, EventKind::input, 0, 0},
          {900, EventKind::input, 6, 1}},
         1200},
        {"every code, pressed and released", plain,
         [] {
             std::vector<RecordedEvent> all;
             // Each code gets a tick of its own, code + 1, with the press before the release.
             // Ticks run 1, 1, 2, 2 up to 7, 7, so they never go back and the end at 7 is allowed.
             for (int code = 0; code < 7; ++code)
                 for (int pressed = 1; pressed >= 0; --pressed)
                     all.push_back({code + 1, EventKind::input, code, pressed});
             return all;
         }(),
         7},
        {"odd arguments and frame", odd, {{1000000000, EventKind::mouse, 8191, 7}}, 1000000000},
    };
    for (const auto& c : cases) {
        const Recording r{c.header, c.events, c.ticks};
        const ParsedRecording back = parseRecording(written(r));
        // Stops here on a parse error, since comparing the fields of a refused recording would
        // only add noise.
        ASSERT_EQ(back.error, "") << c.what;
        const RecordingHeader& h = back.recording.header;
        EXPECT_EQ(h.hostVersion, c.header.hostVersion) << c.what;
        EXPECT_EQ(h.moduleSha256, c.header.moduleSha256) << c.what;
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(h.argPresent[n], c.header.argPresent[n]) << c.what << " arg " << n;
            EXPECT_EQ(h.args[n], c.header.args[n]) << c.what << " arg " << n;
        }
        EXPECT_EQ(h.frameWidth, c.header.frameWidth) << c.what;
        EXPECT_EQ(h.frameHeight, c.header.frameHeight) << c.what;
        // Plain numbers are enough for these three, because both headers take them from
        // sampleHeader() unchanged.
        EXPECT_EQ(h.clockMilliseconds, 10) << c.what;
        EXPECT_EQ(h.audioRate, 22050) << c.what;
        EXPECT_EQ(h.audioFormat, 32784) << c.what;
        EXPECT_EQ(back.recording.events, c.events) << c.what;
        EXPECT_EQ(back.recording.ticks, c.ticks) << c.what;
        // Writing the parsed recording again also catches a difference that the field checks above
        // do not look at.
        EXPECT_EQ(written(back.recording), written(r)) << c.what << ": written again, byte for byte";
    }
}

// The round trip would still pass if writer and parser changed together; this literal fixes the
// format itself, so recordings already on disk stay readable.
TEST(Recording, TheTextIsOneLinePerEventTickNumbered)
{
    // Two events share tick 3 and keep their order, and the recording runs one tick beyond them.
    Recording r{sampleHeader(), {{3, EventKind::input, 0, 1}, {3, EventKind::mouse, 10, 20}}, 4};
    EXPECT_EQ(written(r), "tessival-recording 1\n"
                          "host 1.0.0\n"
                          "module-sha256 " +
                              std::string(64, 'a') +
                              "\n"
                              "arg 0 \"--demo\"\n"
                              "arg 1 -\n"
                              "arg 2 \".\"\n"
                              "arg 3 -\n"
                              "frame 320 200\n"
                              "clock 10\n"
                              "audio 22050 32784\n"
                              "3 input 0 1\n"
                              "3 mouse 10 20\n"
                              "end 4\n");
}

TEST(Recording, EachBadFileIsRefusedWithItsReason)
{
    const std::string header = headerText(sampleHeader());
    const std::string cut = " (it has no end line; add \"end N\" to replay what is there)";
    const struct {
        std::string text;
        // Either starts with "line N:" or reads on from a subject, as in "is empty"; the parser is
        // given only text and has no file name to put there.
        std::string error;
    } cases[] = {
        {"", "is empty, not a recording"},
        {"\x89PNG\r\n", "is not a Tessival recording (its first line is not \"tessival-recording 1\")"},
        {"tessival-recording\n", "is not a Tessival recording (its first line is not \"tessival-recording 1\")"},
        {"tessival-recording 2\n" + header.substr(header.find('\n') + 1) + "end 0\n",
         "is a recording of format version 2; this Tessival reads version 1"},
        {"tessival-recording x\n", "line 1: the format version is not a number"},
        // Cut short: in the header, inside a line, before the end line.
        {header.substr(0, header.find("frame")), "is cut short after line 7" + cut},
        {header + "12 input 0", "is cut short after line 10" + cut},
        {header + "12 input 0 1\n", "is cut short after line 11" + cut},
        {header + "end 5", "is cut short after line 10" + cut},
        // Header lines out of shape.
        {"tessival-recording 1\nversion 1.0.0\n", "line 2: expected \"host VERSION\""},
        {"tessival-recording 1\nhost 1.0.0\nmodule-sha256 ABC\n",
         "line 3: expected \"module-sha256\" and 64 lower-case hex digits"},
        {"tessival-recording 1\nhost 1.0.0\nmodule-sha256 " + std::string(64, '0') + "\narg 1 -\n",
         "line 4: expected \"arg 0\" and a quoted argument or -"},
        {"tessival-recording 1\nhost 1.0.0\nmodule-sha256 " + std::string(64, '0') + "\narg 0 \"open\n",
         "line 4: expected \"arg 0\" and a quoted argument or -"},
        {"tessival-recording 1\nhost 1.0.0\nmodule-sha256 " + std::string(64, '0') + "\narg 0 \"bad\\q\"\n",
         "line 4: expected \"arg 0\" and a quoted argument or -"},
        // Events and the end.
        {header + "0 input 0 1\nend 1\n",
         "line 11: expected \"TICK input CODE PRESSED\", \"TICK mouse X Y\" or \"end TICKS\""},
        {header + "1 key 0 1\nend 1\n",
         "line 11: expected \"TICK input CODE PRESSED\", \"TICK mouse X Y\" or \"end TICKS\""},
        {header + "1 input 7 1\nend 1\n", "line 11: an input needs a code from 0 to 6 and 0 or 1"},
        {header + "1 input 0 2\nend 1\n", "line 11: an input needs a code from 0 to 6 and 0 or 1"},
        {header + "1 mouse 320 0\nend 1\n", "line 11: the pointer is outside the 320x200 frame"},
        {header + "1 mouse -1 0\nend 1\n", "line 11: the pointer is outside the 320x200 frame"},
        {header + "5 input 0 1\n4 input 0 0\nend 5\n", "line 12: tick 4 comes after tick 5"},
        {header + "5 input 0 1\nend 4\n", "line 12: ends at tick 4, before its last event's tick 5"},
        {header + "end 4\n5 input 0 1\n", "line 11: the end line is not the last"},
        {header + "end\n", "line 11: expected \"end TICKS\""},
    };
    // The input itself is the failure message, since the cases have no names.
    for (const auto& c : cases)
        EXPECT_EQ(parseRecording(c.text).error, c.error) << c.text;
}

}  // namespace
