// The settings: the parser's rules over a table of files and variables, and loadSettings
// reading a real file from a private config folder with the variables set around it.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/settings.h"

namespace {

// parseSettings is given the text itself in these tests, so this path only has to turn up in
// warnings, as in "/c/tessival.conf:2: unknown key" for a bad second line.
const std::string conf = "/c/tessival.conf";
// Built from conf, so it must stay below it: globals of one source file are initialised in the
// order they are defined. Cases append the line number, counted from 1; warnings about variables
// start with the variable's name instead.
const std::string prefix = conf + ":";
// Follows the quoted value in a warning. The comparison is exact, so the order and spelling of the
// choices count too.
const std::string scaleChoices = " is not one of stretch, aspect, integer, pixel-perfect";
// Shared by the parser cases and the loadSettings test that refuses "~other/shots", so both expect
// the same wording.
const std::string relative = " is a relative folder: give its full path, or one from your home as ~/...";

// A string literal with every byte of it, NULs included.
template <size_t N>
std::string bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, which N - 1 drops. Without the explicit length the
    // string would end at the first NUL: "li\0near" would give 2 bytes instead of 7.
    return std::string(text, N - 1);
}

// The display settings a case must end with. Every field is compared in every case, so a row also
// states the defaults it expects to survive: stretch, linear, not fullscreen and an empty
// screenshots folder.
struct Expected {
    ScaleMode scale;
    FilterMode filter;
    bool fullscreen;
    // As written in the file or variable: "~/shots" stays "~/shots" here, and only the
    // loadSettings tests expect it below the home folder.
    std::string screenshots;
};

TEST(ParseSettings, AppliesGoodLinesAndWarnsOncePerBadOne)
{
    const ScaleMode st = ScaleMode::stretch, as = ScaleMode::aspect, in = ScaleMode::integer;
    const FilterMode li = FilterMode::linear, ne = FilterMode::nearest, sh = FilterMode::sharp;
    struct Case {
        const char* what;
        std::string file;
        // Names and values handed over as data, so these cases do not depend on the process's
        // environment. They can also hold what no real variable could, such as a NUL inside the
        // value.
        SettingsVariables variables;
        Expected expected;
        // The complete list in order, the file's lines first and the variables after them; empty
        // means the parser must stay silent.
        std::vector<std::string> warnings;
    } cases[] = {
        {"nothing", "", {}, {st, li, false, ""}, {}},
        {"every key, spaces, comments, blank lines",
         "# display\n\n  scale=aspect\nfilter   =   nearest  \n\t# fullscreen = yes\n"
         "fullscreen = yes\nscreenshots = /home/p/My Shots #1\n",
         {},
         {as, ne, true, "/home/p/My Shots #1"},
         {}},
        {"CRLF line ends, a byte order mark, no final line break, any case",
         "\xEF\xBB\xBFScale = Integer\r\nFILTER = Sharp\r\nfullscreen = ON",
         {},
         {in, sh, true, ""},
         {}},
        {"square pixels", "scale = Pixel-Perfect\n", {}, {ScaleMode::pixelPerfect, li, false, ""}, {}},
        {"the other ways to say yes and no", "fullscreen = 1\nfullscreen = true\n", {}, {st, li, true, ""}, {}},
        {"the last of a repeated key wins",
         "fullscreen = on\nfullscreen = 0\nfilter = sharp\nfilter = false\n",
         {},
         {st, sh, false, ""},
         {prefix + "4: filter: \"false\" is not one of linear, nearest, sharp"}},
        {"a bad line leaves the others applied",
         "scale = aspect\nzoom = 2\nscale = bogus\nfilter = nearest\nfullscreen = maybe\njust words\n"
         "= yes\nscreenshots =\n",
         {},
         {as, ne, false, ""},
         {prefix + "2: unknown key \"zoom\"", prefix + "3: scale: \"bogus\"" + scaleChoices,
          prefix + "5: fullscreen: \"maybe\" is not one of no, yes, false, true, off, on, 0, 1",
          prefix + "6: \"just words\" is not of the form key = value", prefix + "7: unknown key \"\"",
          prefix + "8: screenshots: no folder given"}},
        {"variables override the file key by key",
         "scale = aspect\nfilter = sharp\nscreenshots = /file\n",
         {{"TESSIVAL_FILTER", "nearest"}, {"TESSIVAL_FULLSCREEN", "yes"}},
         {as, ne, true, "/file"},
         {}},
        {"every variable",
         "",
         {{"TESSIVAL_SCALE", "integer"},
          {"TESSIVAL_FILTER", "sharp"},
          {"TESSIVAL_FULLSCREEN", "off"},
          {"TESSIVAL_SCREENSHOTS", "~/shots"}},
         {in, sh, false, "~/shots"},
         {}},
        {"a relative screenshots folder is refused, from the home folder or a full path is not",
         "screenshots = shots\nscreenshots = /kept\nscreenshots = ./here\nscreenshots = ~other/x\n",
         {{"TESSIVAL_SCREENSHOTS", "relative/dir"}},
         {st, li, false, "/kept"},
         {prefix + "1: screenshots: \"shots\"" + relative, prefix + "3: screenshots: \"./here\"" + relative,
          prefix + "4: screenshots: \"~other/x\"" + relative, "TESSIVAL_SCREENSHOTS: \"relative/dir\"" + relative}},
        {"the home folder alone and below it", "screenshots = ~\n", {}, {st, li, false, "~"}, {}},
        {"control bytes and a NUL are shown escaped, and the whole line",
         bytes("filter = \"sh\0arp\x1b[31m\"\n\x1b]0;title\x07 = 1\nscale = a\\b\\x41\x7f\xc2\x9b\xff\xc3\xa9\n"
               "no\tequals \x01 sign\n"),
         {{"TESSIVAL_FILTER", bytes("li\0near")}},
         {st, li, false, ""},
         {prefix + "1: filter: \"\"sh\\x00arp\\x1b[31m\"\" is not one of linear, nearest, sharp",
          prefix + "2: unknown key \"\\x1b]0;title\\x07\"",
          prefix + "3: scale: \"a\\b\\\\x41\\x7f\\xc2\\x9b\\xff\xc3\xa9\"" + scaleChoices,
          prefix + "4: \"no\\x09equals \\x01 sign\" is not of the form key = value",
          "TESSIVAL_FILTER: \"li\\x00near\" is not one of linear, nearest, sharp"}},
        {"a bad variable keeps the file's value",
         "scale = integer\n",
         {{"TESSIVAL_SCALE", "bogus"}, {"TESSIVAL_SCREENSHOTS", ""}},
         {in, li, false, ""},
         {"TESSIVAL_SCALE: \"bogus\"" + scaleChoices, "TESSIVAL_SCREENSHOTS: no folder given"}},
        {"a variable's value is taken whole, spaces and all",
         "",
         {{"TESSIVAL_FILTER", " sharp"}},
         {st, li, false, ""},
         {"TESSIVAL_FILTER: \" sharp\" is not one of linear, nearest, sharp"}},
    };
    for (const Case& c : cases) {
        // A new list for each case, because the comparison below takes in the whole vector and
        // must not see an earlier case's warnings.
        std::vector<std::string> warnings;
        // Variables are laid over the file key by key. With aspect, sharp and /file in the file,
        // and nearest and yes in the variables, the result is aspect, nearest, fullscreen and
        // /file.
        const Settings s = parseSettings(c.file, conf, c.variables, warnings);
        EXPECT_EQ(s.scale, c.expected.scale) << c.what;
        EXPECT_EQ(s.filter, c.expected.filter) << c.what;
        EXPECT_EQ(s.fullscreen, c.expected.fullscreen) << c.what;
        EXPECT_EQ(s.screenshots, c.expected.screenshots) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

// The same procedure for two more keys. They have their own table, so the display rows need not
// repeat their defaults.
TEST(ParseSettings, ScreenshotKindAndWindowMemory)
{
    const ScreenshotMode fr = ScreenshotMode::frame, sw = ScreenshotMode::shown;
    struct Case {
        const char* what;
        std::string file;
        SettingsVariables variables;
        ScreenshotMode screenshot;
        // True by default, unlike the other switches, so a refused "later" must leave it true and
        // not be taken for a no.
        bool rememberWindow;
        std::vector<std::string> warnings;
    } cases[] = {
        {"the defaults", "", {}, fr, true, {}},
        {"from the file, any case", "screenshot = Shown\nremember_window = no\n", {}, sw, false, {}},
        {"a variable overrides the file",
         "screenshot = shown\nremember_window = off\n",
         {{"TESSIVAL_SCREENSHOT", "frame"}, {"TESSIVAL_REMEMBER_WINDOW", "yes"}},
         fr,
         true,
         {}},
        {"bad values keep what was there",
         "screenshot = shown\nscreenshot = window\nremember_window = later\n",
         {{"TESSIVAL_SCREENSHOT", "both"}},
         sw,
         true,
         {prefix + "2: screenshot: \"window\" is not one of frame, shown",
          prefix + "3: remember_window: \"later\" is not one of no, yes, false, true, off, on, 0, 1",
          "TESSIVAL_SCREENSHOT: \"both\" is not one of frame, shown"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const Settings s = parseSettings(c.file, conf, c.variables, warnings);
        EXPECT_EQ(s.screenshot, c.screenshot) << c.what;
        EXPECT_EQ(s.rememberWindow, c.rememberWindow) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

// The pacing and sound keys, apart from the display's: the defaults, every key from the file
// and from its variable, and the values refused.
TEST(ParseSettings, PacingAndSoundKeys)
{
    // Hides the Expected above inside this test. Rows fill it by position, so the order of the
    // three switches matters: vsync, pause, mute.
    struct Expected {
        Pacing pacing;
        bool vsync, pause, mute;
        // Read as decimal from 0 to 100 with both ends allowed and 100 as the default; leading
        // zeros do not make it octal or wrong, so "007" is 7.
        int volume;
    };
    const Pacing st = Pacing::steady, cl = Pacing::classic;
    // One wording covers every refusal: below or above the range, words, a trailing "%", a leading
    // "+", an empty value, and 99999999999, which is too big for a 32-bit int.
    const std::string volumeRange = " is not a whole number from 0 to 100";
    const std::string switches = " is not one of no, yes, false, true, off, on, 0, 1";
    struct Case {
        const char* what;
        std::string file;
        SettingsVariables variables;
        Expected expected;
        std::vector<std::string> warnings;
    } cases[] = {
        {"the defaults", "", {}, {st, false, false, false, 100}, {}},
        {"every key in the file",
         "pacing = Classic\nvsync = on\npause_when_inactive = yes\nMUTE_WHEN_INACTIVE = 1\nvolume = 50\n",
         {},
         {cl, true, true, true, 50},
         {}},
        {"the ends of the volume, and leading zeros",
         "volume = 0\nvolume = 100\nvolume = 007\n",
         {},
         {st, false, false, false, 7},
         {}},
        {"every variable over the file",
         "pacing = classic\nvolume = 20\n",
         {{"TESSIVAL_PACING", "steady"},
          {"TESSIVAL_VSYNC", "yes"},
          {"TESSIVAL_PAUSE_WHEN_INACTIVE", "true"},
          {"TESSIVAL_MUTE_WHEN_INACTIVE", "on"},
          {"TESSIVAL_VOLUME", "0"}},
         {st, true, true, true, 0},
         {}},
        {"bad values warn and change nothing",
         "volume = 60\nvolume = -3\nvolume = 101\nvolume = loud\nvolume = 50%\nvolume =\nvolume = 99999999999\n"
         "pacing = fast\nvsync = adaptive\npause_when_inactive = maybe\n",
         {{"TESSIVAL_VOLUME", "+5"}, {"TESSIVAL_MUTE_WHEN_INACTIVE", "sometimes"}},
         {st, false, false, false, 60},
         {prefix + "2: volume: \"-3\"" + volumeRange, prefix + "3: volume: \"101\"" + volumeRange,
          prefix + "4: volume: \"loud\"" + volumeRange, prefix + "5: volume: \"50%\"" + volumeRange,
          prefix + "6: volume: \"\"" + volumeRange, prefix + "7: volume: \"99999999999\"" + volumeRange,
          prefix + "8: pacing: \"fast\" is not one of steady, classic", prefix + "9: vsync: \"adaptive\"" + switches,
          prefix + "10: pause_when_inactive: \"maybe\"" + switches, "TESSIVAL_VOLUME: \"+5\"" + volumeRange,
          "TESSIVAL_MUTE_WHEN_INACTIVE: \"sometimes\"" + switches}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const Settings s = parseSettings(c.file, conf, c.variables, warnings);
        EXPECT_EQ(s.pacing, c.expected.pacing) << c.what;
        EXPECT_EQ(s.vsync, c.expected.vsync) << c.what;
        EXPECT_EQ(s.pauseWhenInactive, c.expected.pause) << c.what;
        EXPECT_EQ(s.muteWhenInactive, c.expected.mute) << c.what;
        EXPECT_EQ(s.volume, c.expected.volume) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

// A private home and config folder, and no TESSIVAL_* variable, for the test's duration.
class LoadSettings : public ::testing::Test {
protected:
    // Set once SetUp has made the folder. What the tests write lies below it, so removing this one
    // tree cleans up after them.
    std::string dir;

    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the six X's in place. The unique name keeps
        // test processes running side by side apart.
        char pattern[] = "/tmp/tessival-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Neither this folder nor the config folder is created here; a test that needs a file
        // makes its folders through writeFile or a shell command.
        setenv("HOME", (dir + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        // Variables override the file, so one left in the shell that runs the tests would change
        // the results.
        for (const char* name :
             {"TESSIVAL_SCALE", "TESSIVAL_FILTER", "TESSIVAL_FULLSCREEN", "TESSIVAL_SCREENSHOTS", "TESSIVAL_PACING",
              "TESSIVAL_VSYNC", "TESSIVAL_PAUSE_WHEN_INACTIVE", "TESSIVAL_MUTE_WHEN_INACTIVE", "TESSIVAL_VOLUME"})
            unsetenv(name);
    }
    void TearDown() override
    {
        // These are the three that this fixture's tests set; left in place they would reach later
        // tests in the same process.
        for (const char* name : {"TESSIVAL_FILTER", "TESSIVAL_SCREENSHOTS", "TESSIVAL_VOLUME"})
            unsetenv(name);
        // The exit status is checked, so a tree that cannot be removed fails the test instead of
        // piling up in /tmp.
        EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    // Where loadSettings looks while XDG_CONFIG_HOME is as SetUp left it, and also the name it
    // prints in its warnings.
    std::string confPath() const { return dir + "/config/tessival/tessival.conf"; }
    static void writeFile(const std::string& path, const std::string& text)
    {
        // Everything before the last slash; mkdir -p then creates what is missing of it and
        // accepts what is already there.
        const std::string folder = path.substr(0, path.rfind('/'));
        ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
        FILE* file = fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // fputs stops at the first NUL, so a file that must contain one needs fwrite as well.
        fputs(text.c_str(), file);
        fclose(file);
    }
    // Runs loadSettings with stderr captured and replaces errors with what was printed, so one
    // string can serve several calls. Each capture has to be ended before the next begins, as
    // GoogleTest does not nest them.
    Settings load(std::string& errors) const
    {
        ::testing::internal::CaptureStderr();
        Settings settings = loadSettings();
        errors = ::testing::internal::GetCapturedStderr();
        return settings;
    }
};

// Nothing has created the config folder at this point, so the file's parent is missing as well.
// That counts as having no settings, not as an error.
TEST_F(LoadSettings, MissingFileIsSilentAndGivesTheDefaults)
{
    std::string errors;
    const Settings s = load(errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(s.scale, ScaleMode::stretch);
    EXPECT_EQ(s.filter, FilterMode::linear);
    EXPECT_FALSE(s.fullscreen);
    // Unlike the parser's empty string, the loaded setting is already a full path built from HOME.
    EXPECT_EQ(s.screenshots, dir + "/home/Pictures/Tessival");
}

TEST_F(LoadSettings, ReadsTheConfigFolderAndLetsVariablesOverrideIt)
{
    writeFile(confPath(), "scale = aspect\nfilter = sharp\nzoom = 3\nscreenshots = ~/shots\npacing = classic\n");
    setenv("TESSIVAL_FILTER", "nearest", 1);
    setenv("TESSIVAL_VOLUME", "loud", 1);
    std::string errors;
    const Settings s = load(errors);
    // Each warning is a line of its own after "tessival: ", the file's before the variables'.
    EXPECT_EQ(errors, "tessival: " + confPath() +
                          ":3: unknown key \"zoom\"\n"
                          "tessival: TESSIVAL_VOLUME: \"loud\" is not a whole number from 0 to 100\n");
    EXPECT_EQ(s.pacing, Pacing::classic);
    EXPECT_EQ(s.volume, 100);
    EXPECT_EQ(s.scale, ScaleMode::aspect);
    EXPECT_EQ(s.filter, FilterMode::nearest);
    EXPECT_EQ(s.screenshots, dir + "/home/shots");

    // Another user's home is not guessed at: that folder is relative, and the file's stays.
    setenv("TESSIVAL_SCREENSHOTS", "~other/shots", 1);
    // The second call reads the file and the environment afresh, so the warnings about zoom and
    // the volume return. The new one stands between them: the variables are not reported in the
    // order they were set.
    EXPECT_EQ(load(errors).screenshots, dir + "/home/shots");
    EXPECT_EQ(errors, "tessival: " + confPath() +
                          ":3: unknown key \"zoom\"\ntessival: TESSIVAL_SCREENSHOTS: "
                          "\"~other/shots\"" +
                          relative + "\ntessival: TESSIVAL_VOLUME: \"loud\" is not a whole number from 0 to 100\n");
}

TEST_F(LoadSettings, HomeFolderAloneOrBelowIsExpanded)
{
    for (const char* folder : {"~", "~/", "~/a/b"}) {
        setenv("TESSIVAL_SCREENSHOTS", folder, 1);
        std::string errors;
        // substr(1) drops the "~" and keeps the rest: "~" gives the home folder itself, "~/" keeps
        // its slash, and "~/a/b" ends in /home/a/b.
        EXPECT_EQ(load(errors).screenshots, dir + "/home" + std::string(folder).substr(1)) << folder;
        EXPECT_EQ(errors, "") << folder;
    }
}

TEST_F(LoadSettings, WarningsShowEveryByteOfTheLine)
{
    // Printed through a C string, a NUL would end the line there.
    writeFile(confPath(), "filter = sh");
    // Opened for appending, so the bytes continue the unfinished "filter = sh" and make one line
    // with it.
    FILE* file = fopen(confPath().c_str(), "ab");
    ASSERT_NE(file, nullptr);
    // The length is passed explicitly because the text begins with a NUL, at which a C string
    // function would stop without writing anything.
    fwrite("\0arp\x1b[2J\n", 1, 8, file);
    fclose(file);
    std::string errors;
    load(errors);
    // The escape byte comes out as the four characters \x1b, so a terminal showing the warning
    // does not obey "[2J" and clear its screen.
    EXPECT_EQ(errors,
              "tessival: " + confPath() + ":1: filter: \"sh\\x00arp\\x1b[2J\" is not one of linear, nearest, sharp\n");
}

// With no screenshots setting, the folder is "Tessival" below the pictures folder that
// user-dirs.dirs names, or below ~/Pictures when the file names none that is usable.
TEST_F(LoadSettings, ScreenshotsDefaultToTheDesktopsPicturesFolder)
{
    const std::string home = dir + "/home";
    struct Case {
        const char* what;
        const char* userDirs;  // user-dirs.dirs in the config folder; null for none
        std::string folder;
    } cases[] = {
        {"no user-dirs.dirs", nullptr, home + "/Pictures/Tessival"},
        {"below the home folder, as xdg-user-dirs-update writes it",
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         home + "/Bilder/Tessival"},
        {"a full path, shell quoting, the last line counts",
         "XDG_PICTURES_DIR=\"$HOME/old\"\n  XDG_PICTURES_DIR=\"/srv/My \\\"Pics\\\"/\"\n", "/srv/My \"Pics\"/Tessival"},
        {"only other folders", "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIRS=\"/x\"\n",
         home + "/Pictures/Tessival"},
        {"values the file's rules do not allow",
         "XDG_PICTURES_DIR=\"Pictures\"\nXDG_PICTURES_DIR=$HOME/x\nXDG_PICTURES_DIR=\"/unclosed\n",
         home + "/Pictures/Tessival"},
    };
    for (const Case& c : cases) {
        const std::string userDirs = dir + "/config/user-dirs.dirs";
        // The cases share one folder, so the last one's file has to go or a row with null would
        // still find it. Removing a file that is not there does no harm.
        remove(userDirs.c_str());
        if (c.userDirs)
            writeFile(userDirs, c.userDirs);
        std::string errors;
        // The quoted path loses its backslashes and its final slash is not doubled: /srv/My
        // "Pics"/Tessival. A relative, unquoted or unclosed value is passed over, and
        // XDG_PICTURES_DIRS is a different key despite its beginning.
        EXPECT_EQ(load(errors).screenshots, c.folder) << c.what;
        EXPECT_EQ(errors, "") << c.what;
    }
}

TEST_F(LoadSettings, UnreadableFileGivesOneLineAndTheDefaults)
{
    // Each fails for root too; only a file that is not there is no file.
    struct Case {
        const char* what;
        const char* make;  // run in the config folder
        // The system's own text for the error, compared word for word at the end of the line.
        const char* reason;
    } cases[] = {
        {"a folder where the file should be, which opens but cannot be read", "mkdir -p tessival/tessival.conf",
         "Is a directory"},
        {"a file where its folder should be", "echo > tessival", "Not a directory"},
        {"a link to itself", "mkdir tessival && ln -s tessival.conf tessival/tessival.conf",
         "Too many levels of symbolic links"},
        {"no permission", "mkdir -m 0 tessival && echo > tessival/tessival.conf", "Permission denied"},
    };
    for (const Case& c : cases) {
        if (geteuid() == 0 && std::string(c.reason) == "Permission denied")
            continue;  // root reads it anyway
        // Rebuilds the config folder for each case, as a file or link from the last one would get
        // in the way. The && chain stops at the first failing step, and the assertion reports it.
        ASSERT_EQ(
            system(("rm -rf '" + dir + "/config' && mkdir '" + dir + "/config' && cd '" + dir + "/config' && " + c.make)
                       .c_str()),
            0)
            << c.what;
        std::string errors;
        const Settings s = load(errors);
        // A file in place of the folder gives "Not a directory", an error distinct from a missing
        // file, and so must be reported.
        EXPECT_EQ(errors, "tessival: " + confPath() + ": cannot read the settings: " + c.reason + "\n") << c.what;
        EXPECT_EQ(s.scale, ScaleMode::stretch) << c.what;
        // A folder of mode 0 cannot be entered by its owner either, so its rights are given back
        // before the next case or TearDown tries to delete what is in it.
        system(("chmod -R u+rwx '" + dir + "/config'").c_str());
    }
}

TEST_F(LoadSettings, RelativeConfigHomeIsIgnoredAsTheBaseDirectoryRulesSay)
{
    setenv("XDG_CONFIG_HOME", "config", 1);
    writeFile(dir + "/home/.config/tessival/tessival.conf", "filter = sharp\n");
    std::string errors;
    // Sharp is not the default, so it can only have come from the file below ~/.config: the
    // relative folder was passed over and the fallback used without a warning.
    EXPECT_EQ(load(errors).filter, FilterMode::sharp);
    EXPECT_EQ(errors, "");
}

}  // namespace
