// A frame's hash sees every pixel and palette byte and nothing else; hash files read back as
// written, and each bad one is refused with its line and reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/frame_hash.h"
#include "tessival/game_stub.h"

namespace {

// Each Frame starts out identical: 128 pixels of value 7, a zeroed palette and both flags clear.
// video() hands out pointers into this object, so the Frame has to outlive the VideoInfo it
// returns.
struct Frame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(16 * 8, 7);
    uint8_t palette[768] = {};
    uint8_t dirty = 0, cursor = 0;
    VideoInfo video() { return VideoInfo{16, 8, pixels.data(), palette, &dirty, &cursor}; }
};

TEST(FrameHash, EveryPixelAndPaletteByteCountsAndTheFlagsDoNot)
{
    // The second call on the unchanged frame shows the hash keeps no state between calls.
    Frame frame;
    const uint64_t plain = frameHash(frame.video());
    EXPECT_EQ(frameHash(frame.video()), plain);
    // First pixel, one inside (77 is row 4, column 13) and last. A fresh Frame per round leaves
    // exactly one byte different from the plain one.
    for (size_t i : {size_t(0), size_t(77), frame.pixels.size() - 1}) {
        Frame changed;
        changed.pixels[i] = 8;
        EXPECT_NE(frameHash(changed.video()), plain) << "pixel " << i;
    }
    for (size_t i : {size_t(0), size_t(400), size_t(767)}) {
        Frame changed;
        changed.palette[i] = 1;
        EXPECT_NE(frameHash(changed.video()), plain) << "palette byte " << i;
    }
    Frame flags;
    flags.dirty = 1;
    flags.cursor = 1;
    EXPECT_EQ(frameHash(flags.video()), plain);
}

TEST(HashFile, LinesReadBackAsWritten)
{
    // Zero needs all its padding digits, the all-ones value needs the full unsigned 64 bits, and
    // the third shows the order of the digits.
    const std::vector<uint64_t> hashes = {0, 0xffffffffffffffffull, 0x0123456789abcdefull};
    std::string text;
    // Line numbers count from 1, the vector from 0.
    for (size_t n = 0; n < hashes.size(); ++n)
        text += hashLine(long(n) + 1, hashes[n]);
    EXPECT_EQ(text, "1 0000000000000000\n2 ffffffffffffffff\n3 0123456789abcdef\n");
    const ParsedHashes parsed = parseHashes(text);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.hashes, hashes);
}

TEST(HashFile, EachBadFileIsRefusedWithItsLine)
{
    const std::string good = "1 0123456789abcdef\n";
    // Most cases put a good line first, so the reported number has to be counted and can't be a
    // constant.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {good + "2 0123456789abcdef", "line 2: cut short (no newline at its end)"},
        {good + "3 0123456789abcdef\n", "line 2: expected \"2\" and 16 lower-case hex digits"},
        {good + "2 0123456789ABCDEF\n", "line 2: expected \"2\" and 16 lower-case hex digits"},
        {good + "2 0123456789abcde\n", "line 2: expected \"2\" and 16 lower-case hex digits"},
        {"1  0123456789abcdef\n", "line 1: expected \"1\" and 16 lower-case hex digits"},
        {"P6\n320 200\n", "line 1: expected \"1\" and 16 lower-case hex digits"},
        {good + "\n", "line 2: expected \"2\" and 16 lower-case hex digits"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHashes(c.text).error, c.error) << c.text;
}

}  // namespace
