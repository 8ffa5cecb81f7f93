// Tests of the state file that keeps the best score and theme: its text read and written as
// pure functions, then loaded and stored for real in a private temporary folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "disk.h"
#include "saved.h"

namespace {

// The text tests feed strings to parseSaved and formatSaved, and one test checks how statePath
// picks a path from a made-up environment. The disk tests then run loadSaved and storeSaved on
// real paths, and a fixture gives each test its own folder. They share this sample text: 17 bytes
// of header, 10 of score and 11 of theme. It serves as valid input, as the exact output expected
// of formatSaved, and as the old file that a failed store must leave alone.
const std::string good = "tessival state 1\nbest 4210\ntheme tide\n";

// The standard fixes the sequence mt19937 yields for a seed, so a seed gives the same bytes on
// every run and platform. One draw is spent per byte and its low 8 bits kept, so NULs and newlines
// can turn up too.
std::string randomBytes(uint32_t seed, size_t length) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

TEST(SavedText, ReadsWhatItWritesAndRefusesAnythingElse) {
    // best and theme count only where ok is true. An empty problem on a refused case leaves the
    // reason open, because find("") matches at position 0.
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        int best, theme;
        const char* problem;  // part of the reason given
    };
    const Case cases[] = {
        {"good", good, true, 4210, 1, ""},
        {"lines in any order, Windows line ends", "tessival state 1\r\ntheme EMBER\r\nbest 0\r\n", true, 0, 2, ""},
        {"largest score", "tessival state 1\nbest 2147483647\ntheme dusk\n", true, INT_MAX, 0, ""},
        {"empty", "", false, 0, 0, "empty"},
        {"random bytes", randomBytes(16, 300), false, 0, 0, ""},
        {"random bytes, ending in a newline", randomBytes(17, 99) + "\n", false, 0, 0, "not a Tessival state file"},
        {"foreign", "[Desktop Entry]\nName=Tessival\n", false, 0, 0, "not a Tessival state file"},
        {"wrong version", "tessival state 2\nbest 4210\ntheme tide\n", false, 0, 0, "another version"},
        {"huge number", "tessival state 1\nbest 2147483648\ntheme tide\n", false, 0, 0, "best score"},
        {"huger number", "tessival state 1\nbest 99999999999999999999\ntheme tide\n", false, 0, 0, "best score"},
        {"negative number", "tessival state 1\nbest -5\ntheme tide\n", false, 0, 0, "best score"},
        {"signed number", "tessival state 1\nbest +5\ntheme tide\n", false, 0, 0, "best score"},
        {"no number", "tessival state 1\nbest\ntheme tide\n", false, 0, 0, "best score"},
        {"unknown theme", "tessival state 1\nbest 5\ntheme pink\n", false, 0, 0, "theme"},
        {"no theme", "tessival state 1\nbest 5\n", false, 0, 0, "no theme"},
        {"twice", "tessival state 1\nbest 5\nbest 6\ntheme tide\n", false, 0, 0, "line 3"},
        {"stray line", "tessival state 1\nbest 5\ntheme tide\n\n", false, 0, 0, "line 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 77 is no case's expected score, so a parse that succeeds without setting best, or a
        // refusal that touches it, shows up.
        Saved saved{77, 2};
        std::string problem;
        ASSERT_EQ(parseSaved(c.text, saved, problem), c.ok) << problem;
        if (c.ok) {
            EXPECT_EQ(saved.best, c.best);
            EXPECT_EQ(saved.theme, c.theme);
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_EQ(saved.best, 77) << "a refused text changes nothing";
        }
    }
}

// The lengths run from 0 to 37 of the 38 bytes. The last cut drops only the final newline, so a
// complete last line without its line end must be refused too.
TEST(SavedText, EveryCutShortCopyIsRefused) {
    for (size_t length = 0; length < good.size(); ++length) {
        Saved saved;
        std::string problem;
        EXPECT_FALSE(parseSaved(good.substr(0, length), saved, problem)) << "cut after " << length << " bytes";
    }
}

TEST(SavedText, FormatsWhatParsesBack) {
    for (const Saved& saved : {Saved{0, 0}, Saved{4210, 1}, Saved{INT_MAX, 2}}) {
        const std::string text = formatSaved(saved);
        // 17 is the length of the header line with its newline.
        EXPECT_EQ(text.compare(0, 17, "tessival state 1\n"), 0) << text;
        // No saved value in the loop is -1, so both fields must really come from the text.
        Saved back{-1, -1};
        std::string problem;
        ASSERT_TRUE(parseSaved(text, back, problem)) << text << problem;
        EXPECT_EQ(back.best, saved.best);
        EXPECT_EQ(back.theme, saved.theme);
    }
    EXPECT_EQ(formatSaved({4210, 1}), good);
}

// lookUp receives nothing but a name, so the environment it searches has to be reached through
// this global. Set it before each statePath call: lookUp dereferences it unchecked. It points into
// the running test's own table and must not be used after that test.
const std::map<std::string, std::string>* fakeEnvironment = nullptr;

const char* lookUp(const char* name) {
    const auto found = fakeEnvironment->find(name);
    // As with getenv, an unset variable gives null while one set to nothing gives "". The cases
    // below need that difference.
    return found == fakeEnvironment->end() ? nullptr : found->second.c_str();
}

// An absolute XDG_DATA_HOME wins. An empty or relative one is passed over for .local/share under
// HOME, and when HOME is unset or empty as well the path comes back empty.
TEST(SavedFile, LivesInTheXdgDataFolder) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string path;
    };
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/a"}}, "/data/tessival/state"},
        {{{"HOME", "/home/a"}}, "/home/a/.local/share/tessival/state"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.local/share/tessival/state"},
        {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/a"}}, "/home/a/.local/share/tessival/state"},
        {{}, ""},
        {{{"HOME", ""}}, ""},
    };
    for (const Case& c : cases) {
        fakeEnvironment = &c.env;
        EXPECT_EQ(statePath(lookUp), c.path);
    }
}

// A private folder, removed with everything in it at the end of the test.
class SavedOnDisk : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/tessival-saved-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override {
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // The assertion needs a void function, and when it fails it leaves only this helper: the
    // calling test carries on.
    void write(const std::string& path, const std::string& text) {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    // A file that cannot be opened reads as "", the same as an empty one.
    std::string read(const std::string& path) {
        std::string text;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[256];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                text.append(buffer, n);
            }
            std::fclose(file);
        }
        return text;
    }

    // Names come in whatever order readdir gives, so compare against more than one name only after
    // sorting. A folder that cannot be opened gives an empty list.
    std::vector<std::string> filesIn(const std::string& path) {
        std::vector<std::string> names;
        if (DIR* dir = opendir(path.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    names.push_back(name);
                }
            }
            closedir(dir);
        }
        return names;
    }

    std::string folder;
};

TEST_F(SavedOnDisk, MissingFileIsAQuietFirstRun) {
    write(folder + "/file", "not a folder");
    // The first path lacks its folder; the second runs through a regular file, which the system
    // reports as a different error. Both must count as a first run.
    for (const std::string& path : {folder + "/tessival/state", folder + "/file/tessival/state"}) {
        // Starting from old text shows that loadSaved clears the warning itself.
        std::string warning = "stale";
        const Saved saved = loadSaved(path, warning);
        EXPECT_EQ(saved.best, 0);
        EXPECT_EQ(saved.theme, 0);
        EXPECT_EQ(warning, "") << path;
    }
}

TEST_F(SavedOnDisk, StoresAtomicallyIntoFoldersItMakes) {
    const std::string path = folder + "/data/home/tessival/state";
    std::string warning;
    ASSERT_TRUE(storeSaved(path, {4210, 1}, warning)) << warning;
    EXPECT_EQ(read(path), good);
    // The first store had to make three levels of folders; this one replaces an existing file, the
    // step that could leave a temporary behind.
    ASSERT_TRUE(storeSaved(path, {5000, 2}, warning)) << warning;
    EXPECT_EQ(filesIn(folder + "/data/home/tessival"), std::vector<std::string>{"state"})
        << "no temporary file left beside it";
    const Saved back = loadSaved(path, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(back.best, 5000);
    EXPECT_EQ(back.theme, 2);
    struct stat info;
    ASSERT_EQ(stat((folder + "/data").c_str(), &info), 0);
    // The mask strips the file type bits from st_mode, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a data folder it makes is private";
}

TEST_F(SavedOnDisk, DamagedFilesGiveOneLineAndTheDefaults) {
    const std::string path = folder + "/state";
    // The 25-byte cut ends in "best 421", a believable but wrong score. An empty file that exists
    // must warn, unlike a missing one.
    for (const std::string& text : {randomBytes(3, 64), good.substr(0, 25), std::string(), std::string(9000, '\n')}) {
        write(path, text);
        std::string warning;
        const Saved saved = loadSaved(path, warning);
        EXPECT_EQ(saved.best, 0);
        EXPECT_EQ(saved.theme, 0);
        EXPECT_NE(warning.find(path), std::string::npos) << warning;
        EXPECT_NE(warning.find("best score of 0"), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line: " << warning;
    }
}

// A disk that fills up mid-write, made with a file size limit (which holds for root too).
TEST_F(SavedOnDisk, AFullDiskLeavesTheOldFileWhole) {
    const std::string path = folder + "/state";
    write(path, good);
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets the
    // write fail with an error instead, so this must come before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // Twelve bytes end inside the 17-byte header, so no complete text can be written. Only the
    // soft limit drops; the untouched hard limit lets an ordinary user raise it again.
    tight.rlim_cur = 12;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    std::string warning;
    const bool stored = storeSaved(path, {987654, 2}, warning);
    // The limit covers the whole process, test reports written to files included, so it is lifted
    // before any result is checked, and the signal handler goes back only after that.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(stored);
    EXPECT_NE(warning.find("cannot write"), std::string::npos) << warning;
    EXPECT_EQ(read(path), good) << "the old file is untouched";
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"state"}) << "the temporary file is removed";
}

TEST_F(SavedOnDisk, UnwritablePlacesGiveOneLineAndLeaveNothing) {
    write(folder + "/file", "not a folder");
    ASSERT_EQ(mkdir((folder + "/taken").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/taken/state").c_str(), 0700), 0);
    // A file inside keeps the folder from being empty, so neither a rename over it nor a plain
    // rmdir can clear the way.
    write(folder + "/taken/state/inside", "");
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {folder + "/file/tessival/state", "is not a folder"},  // a file where a folder should be
        {folder + "/taken/state", "cannot replace"},           // a folder where the file should be
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string warning;
        EXPECT_FALSE(storeSaved(c.path, {4210, 1}, warning));
        EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line: " << warning;
    }
    EXPECT_EQ(read(folder + "/file"), "not a folder");
    EXPECT_EQ(filesIn(folder + "/taken"), std::vector<std::string>{"state"}) << "the temporary file is removed";
}

}  // namespace
