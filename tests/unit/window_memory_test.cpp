// The window record: its text read and written over a table of good and damaged records, and
// the file replaced and read back in the private state folder.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "host/window_memory.h"
#include "platform/user_files.h"

namespace {

// Each text goes through parseWindowMemory. A good one must give the listed fields and survive
// being formatted and parsed again, while a damaged one must give its exact message and leave the
// caller's record alone.
TEST(WindowMemoryText, ReadsWhatItWritesAndRefusesEveryDamagedRecord)
{
    // The NUL case passes its length, 26, because a std::string built from the bare literal would
    // end after "width = 900" and test a missing height instead.
    struct Case {
        const char* what;
        std::string text;
        bool good;
        // An unplaced record expects a place of 0, 0, so the parser must leave that field at its
        // default when x and y are absent.
        WindowMemory expected;  // when good
        std::string problem;    // when damaged
    } cases[] = {
        {"size alone", "width = 900\nheight = 600\n", true, {{900, 600}, false, {0, 0}}, ""},
        {"size and place, spaces, CRLF, no last line break",
         "  width=1200\r\nheight =900\r\n\r\nx = -8\r\ny= 30",
         true,
         {{1200, 900}, true, {-8, 30}},
         ""},
        {"the limits",
         "width = 65535\nheight = 1\nx = -65535\ny = 65535\n",
         true,
         {{65535, 1}, true, {-65535, 65535}},
         ""},
        {"empty", "", false, {}, "no width and height"},
        {"no height", "width = 900\n", false, {}, "no width and height"},
        {"not key = value", "width = 900\nheight 600\n", false, {}, "line 2: not of the form key = value"},
        {"an unknown key", "width = 900\nheight = 600\nzoom = 2\n", false, {}, "line 3: unknown key"},
        {"a key twice", "width = 900\nwidth = 800\nheight = 600\n", false, {}, "line 2: width a second time"},
        {"a size of 0", "width = 0\nheight = 600\n", false, {}, "line 1: width is not a whole number from 1 to 65535"},
        {"too large",
         "width = 900\nheight = 65536\n",
         false,
         {},
         "line 2: height is not a whole number from 1 to 65535"},
        {"not a number",
         "width = 9OO\nheight = 600\n",
         false,
         {},
         "line 1: width is not a whole number from 1 to 65535"},
        {"a fraction",
         "width = 900.5\nheight = 600\n",
         false,
         {},
         "line 1: width is not a whole number from 1 to 65535"},
        {"a bare minus",
         "width = 900\nheight = 600\nx = -\ny = 0\n",
         false,
         {},
         "line 3: x is not a whole number from -65535 to 65535"},
        {"past what a long holds",
         "width = 99999999999999999999\nheight = 600\n",
         false,
         {},
         "line 1: width is not a whole number from 1 to 65535"},
        {"x without y", "width = 900\nheight = 600\nx = 10\n", false, {}, "x and y are given only together"},
        {"a NUL byte",
         std::string("width = 900\0\nheight = 600\n", 26),
         false,
         {},
         "line 1: width is not a whole number from 1 to 65535"},
    };
    for (const Case& c : cases) {
        WindowMemory memory;
        // A marker that no case in the table uses as a size, so a width still at 7 afterwards
        // shows that the parser did not touch the record.
        memory.size = {7, 7};
        std::string problem;
        // A wrong verdict ends the whole test here, since neither branch below would make sense;
        // the EXPECT checks let the remaining cases run.
        ASSERT_EQ(parseWindowMemory(c.text, memory, problem), c.good) << c.what << ": " << problem;
        if (c.good) {
            EXPECT_EQ(memory.size.width, c.expected.size.width) << c.what;
            EXPECT_EQ(memory.size.height, c.expected.size.height) << c.what;
            EXPECT_EQ(memory.placed, c.expected.placed) << c.what;
            EXPECT_EQ(memory.place.x, c.expected.place.x) << c.what;
            EXPECT_EQ(memory.place.y, c.expected.place.y) << c.what;
            // What it writes reads back the same.
            WindowMemory again;
            EXPECT_TRUE(parseWindowMemory(formatWindowMemory(memory), again, problem)) << c.what;
            // Comparing the texts covers just what a record stores: the place counts only when
            // placed is true.
            EXPECT_EQ(formatWindowMemory(again), formatWindowMemory(memory)) << c.what;
        } else {
            EXPECT_EQ(problem, c.problem) << c.what;
            // The case with width given twice matters most here: its first line is valid, so a
            // parser that stored values as it went would leave 900 instead of 7.
            EXPECT_EQ(memory.size.width, 7) << c.what << ": a damaged record changes nothing";
        }
    }
}

TEST(WindowMemoryText, WritesOneKeyALine)
{
    // The place 5, 5 is deliberately not zero: with placed false it must still stay out of the
    // text.
    EXPECT_EQ(formatWindowMemory({{900, 600}, false, {5, 5}}), "width = 900\nheight = 600\n");
    EXPECT_EQ(formatWindowMemory({{900, 600}, true, {-5, 40}}), "width = 900\nheight = 600\nx = -5\ny = 40\n");
}

// The private state folder that private_home.cpp gives every unit test.
class WindowMemoryFile : public ::testing::Test {
protected:
    const std::string path = windowStateFilePath();
    // Each test starts without a record. A missing file is fine, as the result is ignored, but
    // remove() does not delete a folder that has contents, so a test that puts one at this path
    // has to clear it itself.
    void SetUp() override { remove(path.c_str()); }
    static void write(const std::string& file, const std::string& text)
    {
        // fopen creates no folders, so the one that holds the record must exist already; the test
        // that uses this helper saves a record first.
        FILE* f = fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    static std::string read(const std::string& file)
    {
        std::string text, reason;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a string.
        EXPECT_EQ(readWholeFile(file, text, reason), FileRead::ok) << reason;
        return text;
    }
    // Replaces errors with what this one load printed to stderr, so an empty string means that it
    // was silent.
    static WindowMemory load(std::string& errors)
    {
        ::testing::internal::CaptureStderr();
        const WindowMemory memory = loadWindowMemory();
        errors = ::testing::internal::GetCapturedStderr();
        return memory;
    }
};

TEST_F(WindowMemoryFile, SavedRecordIsReadBackAndADamagedOneCostsOneLine)
{
    // The suffix "/state/tessival/window" is 22 characters long, 6 + 9 + 7.
    EXPECT_EQ(path.substr(path.size() - 22), "/state/tessival/window") << "XDG_STATE_HOME's tessival/window";
    std::string errors;
    // Width 0 stands for no usable record; it cannot come from a stored one, because the parser
    // accepts sizes from 1 up.
    EXPECT_EQ(load(errors).size.width, 0) << "no record yet";
    EXPECT_EQ(errors, "");
    saveWindowMemory({{1000, 700}, true, {12, 34}});
    EXPECT_EQ(read(path), "width = 1000\nheight = 700\nx = 12\ny = 34\n");
    const WindowMemory memory = load(errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(memory.size.width, 1000);
    EXPECT_EQ(memory.place.y, 34);
    write(path, "width = 1000\nheight = lots\n");
    // The valid width of 1000 on the first line is not kept: one bad value discards the whole
    // record.
    EXPECT_EQ(load(errors).size.width, 0);
    EXPECT_EQ(errors, "tessival: " + path +
                          ": line 2: height is not a whole number from 1 to 65535; the window opens at its default "
                          "size\n");
}

TEST_F(WindowMemoryFile, FailedReplaceCostsOneLineAndLeavesNoFileBehind)
{
    // A folder where the record goes: the new file is written, and cannot take its name.
    ASSERT_EQ(system(("mkdir -p '" + path + "/inside'").c_str()), 0);
    ::testing::internal::CaptureStderr();
    saveWindowMemory({{1000, 700}, false, {0, 0}});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tessival: cannot remember the window: " + path + ": Is a directory\n");
    // Everything before the last slash, which is the folder that holds the record.
    const std::string folder = path.substr(0, path.rfind('/'));
    // With -A the listing includes names that start with a dot, so a hidden leftover would show up
    // too.
    FILE* listing = popen(("ls -A '" + folder + "'").c_str(), "r");
    ASSERT_NE(listing, nullptr);
    // Zero-filled and read one byte short of its size, so the listing is always a terminated
    // string.
    char names[256] = {};
    EXPECT_GT(fread(names, 1, sizeof names - 1, listing), 0u);
    pclose(listing);
    // The one name left is the folder made above in the record's place; a leftover file would add
    // a second name and break the match.
    EXPECT_STREQ(names, "window\n") << "the new file is removed";
    ASSERT_EQ(system(("rm -rf '" + path + "'").c_str()), 0);
}

}  // namespace
