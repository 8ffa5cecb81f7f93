// Screenshots: the file names, the rule that no file is ever overwritten, and the PNG's
// pixels for a known frame and palette, read back with stb_image. Files go to a private
// temporary folder.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tessival/game_stub.h"
#include "host/screenshot.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

namespace {

// Checks the screenshot code from its pure steps up to the whole call. The naming and palette
// conversion are tested directly with hand-worked values. The SaveScreenshot fixture then gives
// each test a fresh folder, a small known frame and one fixed time, so repeated saves compete for
// the same name. Some of its tests lower a process resource limit around a single save to force
// failures at chosen points. The last tests run the full call against the real clock and judge it
// by its captured output and the file on disk.
tm timeOf(int year, int month, int day, int hour, int minute, int second)
{
    tm when = {};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

TEST(ScreenshotName, IsTheLocalTimeWithACounterFromTheSecondAttemptOn)
{
    // The cases cover zero padding of single-digit fields, the missing suffix on attempt 1, and a
    // counter above 9.
    struct Case {
        tm when;
        int attempt;
        const char* name;
    } cases[] = {
        {timeOf(2026, 12, 31, 10, 36, 4), 1, "tessival-20261231-103604.png"},
        {timeOf(2027, 1, 2, 0, 0, 0), 2, "tessival-20270102-000000-2.png"},
        {timeOf(1999, 7, 9, 23, 59, 59), 13, "tessival-19990709-235959-13.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screenshotName(c.when, c.attempt), c.name);
}

// A palette whose components cover 0..63, with the frame's indices picking varied entries.
struct KnownFrame {
    static constexpr int w = 6, h = 4;
    uint8_t pixels[w * h];
    uint8_t palette[768];
    KnownFrame()
    {
        for (int i = 0; i < 256; ++i) {
            // Entry 100 becomes 36, 27, 60. The three components follow different patterns, so
            // swapped channels or a wrong stride would show.
            palette[3 * i] = uint8_t(i % 64);
            palette[3 * i + 1] = uint8_t(63 - i % 64);
            palette[3 * i + 2] = uint8_t((i * 7) % 64);
        }
        // Indices run from 1 to 23 * 11 + 1 = 254, so none wraps in a byte and no two pixels share
        // an entry.
        for (int i = 0; i < w * h; ++i)
            pixels[i] = uint8_t(i * 11 + 1);
    }
};

class SaveScreenshot : public ::testing::Test {
protected:
    std::string dir;
    KnownFrame frame;
    const tm when = timeOf(2026, 12, 31, 10, 36, 4);

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and
        // is copied to dir only afterwards.
        char pattern[] = "/tmp/tessival-shots-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0); }

    SavedScreenshot save(const std::string& folder)
    {
        return saveScreenshot(folder, when, frame.pixels, frame.w, frame.h, frame.palette);
    }
    // Names starting with a dot are skipped, which drops the "." and ".." entries. A folder that
    // cannot be opened gives an empty list.
    std::vector<std::string> filesIn(const std::string& folder) const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (const dirent* entry = readdir(d))
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            closedir(d);
        }
        return names;
    }
    // A save with one resource limit lowered for its duration (limits hold for root too).
    SavedScreenshot saveLimited(const std::string& folder, int resource, rlim_t limit, const uint8_t* pixels, int w,
                                int h)
    {
        rlimit old;
        EXPECT_EQ(getrlimit(resource, &old), 0);
        rlimit tight = old;
        // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can
        // raise the soft one again afterwards.
        tight.rlim_cur = limit;
        // Going over the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error that the save can report.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(setrlimit(resource, &tight), 0);
        const SavedScreenshot saved = saveScreenshot(folder, when, pixels, w, h, frame.palette);
        // The old limit must be back before the caller lists the folder, since opendir needs a
        // descriptor of its own.
        setrlimit(resource, &old);
        signal(SIGXFSZ, oldHandler);
        return saved;
    }
    static std::string contents(const std::string& path)
    {
        std::string text;
        if (FILE* file = fopen(path.c_str(), "rb")) {
            char buffer[4096];
            size_t count;
            while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
                text.append(buffer, count);
            fclose(file);
        }
        return text;
    }
};

TEST_F(SaveScreenshot, PngHoldsTheFrameThroughItsPaletteWidenedToEightBits)
{
    const SavedScreenshot saved = save(dir);
    ASSERT_EQ(saved.error, "");
    int w = 0, h = 0, channels = 0;
    // Asked for four channels, so an alpha channel written by mistake would show as not 255.
    stbi_uc* image = stbi_load(saved.path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(image, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, frame.w);
    EXPECT_EQ(h, frame.h);
    // stb_image reports the channel count stored in the file here, not the four asked for.
    EXPECT_EQ(channels, 3);
    for (int i = 0; i < w * h; ++i) {
        const uint8_t* entry = frame.palette + 3 * frame.pixels[i];
        for (int c = 0; c < 3; ++c) {
            // The top two bits are repeated at the bottom, so 36 gives 144 | 2 = 146 and 63 gives
            // the full 255.
            const int six = entry[c];
            EXPECT_EQ(image[4 * i + c], (six << 2) | (six >> 4)) << "pixel " << i << " component " << c;
        }
        EXPECT_EQ(image[4 * i + 3], 255) << "pixel " << i;
    }
    stbi_image_free(image);
}

TEST(FrameToRgb, WidensTheEndsOfTheRangeToBlackAndFullAndClampsAboveIt)
{
    uint8_t palette[768] = {};
    const uint8_t ends[] = {0, 63, 32, 64, 255, 1};
    std::copy(ends, ends + 6, palette + 3);  // entries 1 and 2
    const uint8_t pixels[] = {1, 2};
    // 32 widens to 128 | 2 = 130 and 1 to 4. 64 and 255 are first clamped to 63; unclamped, 64
    // would give 260, which is 4 in a byte.
    EXPECT_EQ(frameToRgb(pixels, 2, 1, palette), (std::vector<uint8_t>{0, 255, 130, 255, 255, 4}));
}

TEST_F(SaveScreenshot, CreatesTheFolderAndNeverOverwritesAFile)
{
    // Neither level exists yet, so the save has to make both.
    const std::string folder = dir + "/Pictures/Tessival";
    const std::string first = folder + "/tessival-20261231-103604.png";
    const SavedScreenshot one = save(folder);
    EXPECT_EQ(one.path, first);
    EXPECT_EQ(one.error, "");

    // Another program's file where the third name would be: it is passed over, not replaced.
    FILE* other = fopen((folder + "/tessival-20261231-103604-3.png").c_str(), "wb");
    ASSERT_NE(other, nullptr);
    fputs("not ours", other);
    fclose(other);
    const std::string firstBytes = contents(first);
    EXPECT_EQ(save(folder).path, folder + "/tessival-20261231-103604-2.png");
    // This save finds the plain name, -2 and the foreign -3 all taken, and so lands on -4.
    EXPECT_EQ(save(folder).path, folder + "/tessival-20261231-103604-4.png");
    EXPECT_EQ(contents(first), firstBytes);
    EXPECT_EQ(contents(folder + "/tessival-20261231-103604-3.png"), "not ours");
}

TEST_F(SaveScreenshot, FolderThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    // A file where a folder on the way should be: creating the folder fails for root too.
    FILE* blocker = fopen((dir + "/file").c_str(), "wb");
    ASSERT_NE(blocker, nullptr);
    fclose(blocker);
    const SavedScreenshot saved = save(dir + "/file/shots");
    EXPECT_EQ(saved.path, "");
    EXPECT_EQ(saved.error, dir + "/file/shots: Not a directory");
}

TEST_F(SaveScreenshot, FileThatCannotBeWrittenWholeIsRemoved)
{
    // Larger than the limit even compressed, and more than stdio's buffer, so that both a
    // write and the close can fail.
    std::vector<uint8_t> noise(320 * 200);
    // The fixed seed gives the same noise on each run; the first pixel is 65. Taking the top byte
    // avoids the generator's low bits, which repeat quickly.
    uint32_t state = 1;
    for (uint8_t& pixel : noise)
        pixel = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    for (rlim_t limit : {rlim_t(100), rlim_t(20000)}) {
        const SavedScreenshot saved = saveLimited(dir, RLIMIT_FSIZE, limit, noise.data(), 320, 200);
        EXPECT_EQ(saved.path, "") << limit;
        // The second limit expects the plain name again, which holds only if the first failed file
        // was removed; a leftover would push the name on to -2.
        EXPECT_EQ(saved.error, dir + "/tessival-20261231-103604.png: File too large") << limit;
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{}) << "no half-written file, limit " << limit;
    }
}

TEST_F(SaveScreenshot, FileThatCannotBeCreatedEndsTheAttemptsAtOnce)
{
    // Only a name that is taken is worth trying the next one for; no file descriptor to spare
    // fails for root too.
    int lowest = dup(0);
    ASSERT_GE(lowest, 0);
    close(lowest);
    const SavedScreenshot saved = saveLimited(dir, RLIMIT_NOFILE, rlim_t(lowest), frame.pixels, frame.w, frame.h);
    EXPECT_EQ(saved.path, "");
    // The name without a counter shows that the first attempt was the last.
    EXPECT_EQ(saved.error, dir + "/tessival-20261231-103604.png: Too many open files");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{});
}

TEST(TakeScreenshot, NamesTheFileByTheLocalTime)
{
    char pattern[] = "/tmp/tessival-local-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    KnownFrame frame;
    uint8_t dirty = 0, cursor = 0;
    const VideoInfo video{frame.w, frame.h, frame.pixels, frame.palette, &dirty, &cursor};
    // 13:45 ahead of UTC: no second of the day has the same name in both.
    setenv("TZ", "<+1345>-13:45", 1);
    tzset();
    // The clock may tick during the call, so the times on both sides are kept and a name for each
    // second between them, ends included, is accepted.
    const time_t before = time(nullptr);
    ::testing::internal::CaptureStdout();
    takeScreenshot(dir, video);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const time_t after = time(nullptr);
    std::vector<std::string> names;
    // These names must be built while the test's time zone is still set, as localtime depends on
    // it.
    for (time_t t = before; t <= after; ++t)
        names.push_back("tessival: screenshot " + dir + "/" + screenshotName(*localtime(&t), 1) + "\n");
    unsetenv("TZ");
    tzset();
    EXPECT_NE(std::find(names.begin(), names.end(), out), names.end()) << out << "expected " << names[0];
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

TEST(TakeScreenshot, NamesTheFileOnStandardOutputOrSaysWhyNotOnStandardError)
{
    char pattern[] = "/tmp/tessival-take-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    KnownFrame frame;
    uint8_t dirty = 0, cursor = 0;
    const VideoInfo video{frame.w, frame.h, frame.pixels, frame.palette, &dirty, &cursor};

    ::testing::internal::CaptureStdout();
    takeScreenshot(dir + "/shots", video);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string head = "tessival: screenshot ";
    ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
    // The first newline is also the last character, so exactly one line was printed.
    ASSERT_EQ(out.find('\n'), out.size() - 1) << out;
    const std::string path = out.substr(head.size(), out.size() - head.size() - 1);
    // 16 is the length of "/shots/tessival-".
    EXPECT_EQ(path.compare(0, dir.size() + 16, dir + "/shots/tessival-"), 0) << path;
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;

    // The screenshot just written stands where a folder would have to be made.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    takeScreenshot(path + "/x", video);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(err, "tessival: cannot save a screenshot: " + path + "/x: Not a directory\n");
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
