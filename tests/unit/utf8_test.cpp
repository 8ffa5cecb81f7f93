// Making the game's message valid UTF-8 for the dialog: valid text passes unchanged, each
// invalid byte becomes U+FFFD, nothing is dropped.
#include <gtest/gtest.h>

#include <string>

#include "guarded_bytes.h"
#include "platform/utf8.h"

namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(ValidUtf8, KeepsValidTextAndReplacesEachInvalidByte)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE"},
        {"caf\xE9", "caf" + fffd},                        // Latin-1
        {"\x80\xBF", fffd + fffd},                        // stray continuation bytes
        {"\xC0\xAF", fffd + fffd},                        // overlong slash
        {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong three-byte form
        {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\xF5\xFF", fffd + fffd},
        {"ab\xE2\x82", "ab" + fffd + fffd},        // cut short at the end
        {"\xE2\x82x", fffd + fffd + "x"},          // cut short before ASCII
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(validUtf8(c.in.data(), c.in.size()), c.out) << "input " << ::testing::PrintToString(c.in);
}

// Each input ends right before a page that may not be read: a look at the byte after a
// sequence cut short by the end of the text faults instead of passing unnoticed.
TEST(ValidUtf8, SequencesCutShortByTheEndAreReplacedWithoutReadingPastIt)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"\xC3", fffd},
        {"caf\xC3", "caf" + fffd},
        {"\xE2", fffd},
        {"\xE2\x82", fffd + fffd},
        {"\xE0\xA0", fffd + fffd},  // lead bytes with a narrower second byte
        {"\xED\x9F", fffd + fffd},
        {"\xF0", fffd},
        {"\xF0\x9F", fffd + fffd},
        {"\xF0\x9F\x8E", fffd + fffd + fffd},
        {"\xF4\x8F\xBF", fffd + fffd + fffd},
        {"\xC3\xA9", "\xC3\xA9"},  // complete sequences that end the text
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE"},
    };
    for (const Case& c : cases) {
        const GuardedBytes text(c.in);
        EXPECT_EQ(validUtf8(text.data(), text.size()), c.out) << "input " << ::testing::PrintToString(c.in);
    }
}

TEST(ValidUtf8, ReadsExactlyTheGivenLength)
{
    const char text[] = {'o', 'k', '\xC3'};
    EXPECT_EQ(validUtf8(text, 2), "ok");
}

}  // namespace
