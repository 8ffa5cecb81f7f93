// The host's own options: how the command line splits into the host's options and the game's, how the SDL in use
// is named, and how the game's usage is read from the module and put into the help text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_platform.h"
#include "host/command_line.h"
#include "host/pad_settings.h"

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// One row of the table below. The arguments are kept without the program name, so the test must
// put one in front before it calls hostOption, which reads a whole argv.
struct OptionCase {
    std::vector<const char*> args;  // after argv[0]
    HostOption expected;
};

// Position and spelling must both match exactly: "--helpme", "--HELP" and "-help" are near misses
// and give None. Game arguments behind a host option do not cancel it, as the row "--help --demo
// 3" shows.
TEST(HostOption, OnlyAnExactFirstArgumentIsTheHosts)
{
    const OptionCase cases[] = {
        {{}, HostOption::None},
        {{"--help"}, HostOption::Help},
        {{"-h"}, HostOption::Help},
        {{"--version"}, HostOption::Version},
        {{"--help", "--demo", "3"}, HostOption::Help},
        // The game's arguments are the game's, even when one of them reads like ours.
        {{"--demo", "--help"}, HostOption::None},
        {{"--theme", "tide", "--version"}, HostOption::None},
        {{"--helpme"}, HostOption::None},
        {{"--HELP"}, HostOption::None},
        {{"-help"}, HostOption::None},
        {{"."}, HostOption::None},
    };
    for (const OptionCase& c : cases) {
        // The count passed on includes the program name, so the row with no arguments is tried
        // with a count of 1, not 0.
        std::vector<const char*> argv{"tessival"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(" ") + a;
        EXPECT_EQ(hostOption(static_cast<int>(argv.size()), argv.data()), c.expected) << "tessival" << shown;
    }
}

// Takes the vector by value, so the insert changes a copy and the caller's table row can still be
// printed by shown() without a doubled program name. The array of pointers ends with this call
// while the literals it points to live on, so the result may refer to the strings but not to the
// array.
ParsedCommandLine parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "tessival");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

// Rebuilds the line as typed, for failure messages only. Nothing is quoted, so an empty argument
// shows just as a space at the end.
std::string shown(const std::vector<const char*>& args)
{
    std::string line = "tessival";
    for (const char* a : args)
        line += std::string(" ") + a;
    return line;
}

// Covers the lines that are accepted. gameStart is an index into argv with the program name at 0:
// it is 1 when the host has no options, and 3 for "--record r.txt --demo 3", where argv[3] is
// "--demo". It can equal the argument count, as in the row of 15, which leaves nothing for the
// game.
TEST(ParseCommandLine, HostOptionsComeFirstAndTheRestIsTheGames)
{
    const struct {
        std::vector<const char*> args;
        int gameStart;
        // The rows that expect more than defaults build this in a lambda from a default
        // HostOptions and set just what the line asks for, so options not on the line are checked
        // to keep their defaults.
        HostOptions expected;  // gameStart aside
    } cases[] = {
        {{}, 1, {}},
        {{"--demo", "3"}, 1, {}},
        {{"--record", "r.txt", "--demo", "3"},
         3,
         [] {
             HostOptions o;
             o.record = "r.txt";
             return o;
         }()},
        {{"--replay", "r.txt", "--headless", "--wav", "a.wav", "--frames", "600", "--hashes", "h.txt",
          "--expect-hashes", "e.txt", "--png-at", "42", "p.png"},
         15,
         [] {
             HostOptions o;
             o.replay = "r.txt";
             o.headless = true;
             o.wav = "a.wav";
             o.frames = 600;
             o.hashes = "h.txt";
             o.expectHashes = "e.txt";
             o.pngTick = 42;
             o.png = "p.png";
             return o;
         }()},
        {{"--headless", "--frames", "1000000000"},
         4,
         [] {
             HostOptions o;
             o.headless = true;
             // The largest count accepted; one more is refused in the next test.
             o.frames = 1000000000;
             return o;
         }()},
        // "--" ends the host's options and is not passed on; after it anything is the game's.
        {{"--headless", "--", "--record", "x"},
         3,
         [] {
             // The argv here is tessival, --headless, --, --record, x. The "--" takes index 2
             // itself, so the game starts at 3 and its "--record" is neither read nor refused.
             HostOptions o;
             o.headless = true;
             return o;
         }()},
        {{"--", "--help"}, 2, {}},
        {{"--version", "--demo"},
         2,
         [] {
             HostOptions o;
             o.answer = HostOption::Version;
             return o;
         }()},
        // --help and --version among the game's arguments were always the game's.
        {{"--theme", "tide", "--help"}, 1, {}},
        {{"--replay", "r", "--theme", "--version"},
         3,
         [] {
             // "--theme" is no host option and so ends the host's part at 3. The "--version"
             // behind it must leave the answer at its default and raise no error, unlike
             // "--record" in that position, which the next test expects to be refused.
             HostOptions o;
             o.replay = "r";
             return o;
         }()},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = parse(c.args);
        const HostOptions& o = parsed.options;
        const HostOptions& e = c.expected;
        EXPECT_EQ(parsed.error, "") << shown(c.args);
        EXPECT_EQ(o.gameStart, c.gameStart) << shown(c.args);
        // One condition joins all the fields, so a failure shows the line but not which option
        // differs. An option added to HostOptions is not checked until it is compared here too.
        EXPECT_TRUE(o.answer == e.answer && o.record == e.record && o.replay == e.replay && o.headless == e.headless &&
                    o.wav == e.wav && o.frames == e.frames && o.hashes == e.hashes &&
                    o.expectHashes == e.expectHashes && o.pngTick == e.pngTick && o.png == e.png)
            << shown(c.args);
    }
}

// The whole message is compared, so its wording and quoting are fixed here as well as the refusal
// itself.
TEST(ParseCommandLine, RefusesEachBadLineWithItsReason)
{
    // "-h" and "--help" count as the same option, reported under the long name. A missing value
    // and an empty one get different messages: "--record" at the end of the line, or before
    // another host option, needs FILE, while "--record" with an empty string has an empty file
    // name. A number must be whole to its last character, so "12x" is not read as 12.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--record", "a", "--record", "b"}, "--record is given twice"},
        {{"-h", "--help"}, "--help is given twice"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"--record"}, "--record needs FILE"},
        {{"--record", "--headless"}, "--record needs FILE"},
        {{"--record", ""}, "--record needs a file name, not an empty one"},
        {{"--png-at", "3"}, "--png-at needs N FILE"},
        {{"--png-at", "3", ""}, "--png-at needs a file name, not an empty one"},
        {{"--frames"}, "--frames needs N"},
        {{"--headless", "--frames", "0"}, "--frames: \"0\" is not a whole number from 1 to 1000000000"},
        {{"--headless", "--frames", "ten"}, "--frames: \"ten\" is not a whole number from 1 to 1000000000"},
        {{"--headless", "--frames", "-5"}, "--frames: \"-5\" is not a whole number from 1 to 1000000000"},
        {{"--headless", "--frames", "12x"}, "--frames: \"12x\" is not a whole number from 1 to 1000000000"},
        {{"--headless", "--frames", ""}, "--frames: \"\" is not a whole number from 1 to 1000000000"},
        {{"--frames", "1000000001"}, "--frames: \"1000000001\" is not a whole number from 1 to 1000000000"},
        {{"--png-at", "x", "p.png"}, "--png-at: \"x\" is not a whole number from 1 to 1000000000"},
        {{"--demo", "3", "--record", "r"}, "--record comes after the game's arguments; the host's options go first"},
        {{"--headless", "--demo", "--frames", "3"},
         "--frames comes after the game's arguments; the host's options go first"},
        {{"--record", "r", "--replay", "s"}, "--record and --replay cannot go together"},
        {{"--record", "r", "--headless"}, "--record needs a window to play in, not --headless"},
        {{"--wav", "a.wav"}, "--wav needs --headless (the sound of a windowed run goes to the sound device)"},
        {{"--replay", "r", "--hashes", "r"}, "\"r\" is given both to read and to write"},
        {{"--headless", "--hashes", "h", "--expect-hashes", "h"}, "\"h\" is given both to read and to write"},
        {{"--headless", "--hashes", "o", "--wav", "o"}, "\"o\" is given for two outputs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.args).error, c.error) << shown(c.args);
    }
    // A refused line answers nothing, even when it asks for help.
    const char* twice[] = {"tessival", "--help", "--frames", "0"};
    // The bad count for --frames stands behind --help, so the answer depends on the whole line and
    // not just on its first argument.
    EXPECT_EQ(hostOption(4, twice), HostOption::None);
}

// Both functions get the game's arguments alone, without the program name that hostOption and
// parseCommandLine expect. An empty string means there is nothing to say.
TEST(GameArguments, ThoseDroppedAndAMisplacedHostOptionAreNamed)
{
    // The first dropped argument is quoted and those behind it are counted: of seven arguments
    // four are passed on, "e" is named and 7 - 4 - 1 = 2 follow. When just one is dropped, no
    // count is given.
    const struct {
        std::vector<const char*> args;  // after argv[0]
        std::string extra;              // the warning for arguments past the fourth
        std::string misplaced;          // the line for a host option the game got
    } cases[] = {
        {{}, "", ""},
        {{"--demo", "5", "--theme", "tide"}, "", ""},
        {{"a", "b", "c", "d", "five"}, "the game takes four arguments at most; \"five\" is not passed on", ""},
        {{"a", "b", "c", "d", "e", "f", "g"},
         "the game takes four arguments at most; \"e\" and the 2 after it are not passed on",
         ""},
        // What the terminal would act on is shown escaped.
        {{"a", "b", "c", "d", "\x1b[2J"}, "the game takes four arguments at most; \"\\x1b[2J\" is not passed on", ""},
        {{"--demo", "5", "--help"},
         "",
         "\"--help\" went to the game: the host's options count only before the game's arguments, as in "
         "\"tessival --help\""},
        {{"--theme", "-h"},
         "",
         "\"-h\" went to the game: the host's options count only before the game's arguments, "
         "as in \"tessival -h\""},
        {{".", ".", ".", "--version"},
         "",
         "\"--version\" went to the game: the host's options count only before the game's arguments, as in "
         "\"tessival --version\""},
        // Past the fourth the game never saw it: the warning for the dropped ones says enough.
        {{"a", "b", "c", "d", "--help"}, "the game takes four arguments at most; \"--help\" is not passed on", ""},
        {{"--helpme", "x"}, "", ""},
    };
    for (const auto& c : cases) {
        // In the first row the count is 0 and data() of the empty vector may be null, so neither
        // function may read an argument then.
        const int count = static_cast<int>(c.args.size());
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(" ") + a;
        EXPECT_EQ(extraArgumentsWarning(count, c.args.data()), c.extra) << "tessival" << shown;
        EXPECT_EQ(misplacedHostOption(count, c.args.data()), c.misplaced) << "tessival" << shown;
    }
}

// The project's version is checked by its form alone, so a new release needs no change here. The
// SDL line is compared exactly, with the name chosen from the version number: 1.2.15 is classic
// SDL, 1.2.50 is sdl12-compat. The rows do not fix where between those two the name changes.
TEST(VersionText, NamesTheProjectVersionAndWhichSdlRuns)
{
    const struct {
        int major, minor, patch;
        const char* sdlLine;
    } cases[] = {
        {1, 2, 15, "SDL: classic SDL 1.2.15\n"},
        {1, 2, 14, "SDL: classic SDL 1.2.14\n"},
        {1, 2, 50, "SDL: sdl12-compat 1.2.50\n"},
        {1, 2, 60, "SDL: sdl12-compat 1.2.60\n"},
        {2, 0, 0, "SDL: SDL 2.0.0\n"},
    };
    const std::regex firstLine("Tessival [0-9]+\\.[0-9]+\\.[0-9]+\n");
    for (const auto& c : cases) {
        const std::string text = versionText(c.major, c.minor, c.patch);
        // Without a line break find gives npos, and adding 1 wraps to 0. The first line is then
        // empty and fails the pattern, with no exception from substr.
        const size_t end = text.find('\n') + 1;
        EXPECT_TRUE(std::regex_match(text.substr(0, end), firstLine)) << text;
        EXPECT_EQ(text.substr(end), c.sdlLine);
    }
}

// The text has no line break at its end on purpose: the help text is expected to add one.
const char* shortUsage()
{
    return "  --fast  go fast";
}
// This function and noUsage are the two ways a module can have a usage function and still describe
// nothing. Both must read the same as having no function.
const char* emptyUsage()
{
    return "";
}
const char* noUsage()
{
    return nullptr;
}
// Lives as long as the program, so the pointer longUsage returns stays valid after the call. Its
// 10000 characters exceed the 8191 that are kept.
const std::string longText(10000, 'x');
const char* longUsage()
{
    return longText.c_str();
}

// The call log and the fake platform outlive each test, so both are reset before every one;
// otherwise a usage function or a failing load set by one test would reach the next.
class GameUsageFromModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        callLog().clear();
        fakePlatformReset();
    }
};

// The text is compared after the module has been unloaded, so GameUsage must own a copy and not
// point into the module. The log is matched in full and in order, so any further call, such as one
// that creates the game, fails the test.
TEST_F(GameUsageFromModule, TheTextIsCopiedAndTheModuleUnloadedWithoutCreatingTheGame)
{
    fakePlatform().usage = reinterpret_cast<void*>(&shortUsage);
    const GameUsage usage = readGameUsage();
    EXPECT_EQ(usage.text, "  --fast  go fast");
    EXPECT_THAT(callLog(), ElementsAre("loadModule(tessival.so)", "findSymbol(GameStub_usage)", "unloadModule()"));
    EXPECT_THAT(helpText(usage), EndsWith("The game's own options:\n  --fast  go fast\n"));
}

TEST_F(GameUsageFromModule, AModuleWithoutUsageIsSaidToDescribeNoOptions)
{
    for (auto usageFn : {&emptyUsage, &noUsage}) {
        fakePlatform().usage = reinterpret_cast<void*>(usageFn);
        EXPECT_THAT(helpText(readGameUsage()),
                    EndsWith("(not available: the game module tessival.so describes no options of "
                             "its own)\n"));
    }
    // Now there is no usage function at all. The module has still been loaded, so it must be
    // unloaded all the same. The log is cleared because the loop above left two rounds of calls in
    // it.
    fakePlatform().usage = nullptr;
    callLog().clear();
    EXPECT_THAT(helpText(readGameUsage()), HasSubstr("describes no options"));
    EXPECT_THAT(callLog(), ElementsAre("loadModule(tessival.so)", "findSymbol(GameStub_usage)", "unloadModule()"));
}

TEST_F(GameUsageFromModule, AModuleThatCannotBeLoadedStillGivesTheHostsPartAndTheReason)
{
    fakePlatform().loadFails = true;
    const std::string help = helpText(readGameUsage());
    EXPECT_THAT(help, HasSubstr("Usage: tessival"));
    EXPECT_THAT(help, EndsWith("(not available: cannot load the game module tessival.so: fake "
                               "loader reason)\n"));
    // After a failed load there is no module to search or to unload, so neither call may follow.
    EXPECT_THAT(callLog(), ElementsAre("loadModule(tessival.so)"));
}

TEST_F(GameUsageFromModule, AnOverlongTextIsCut)
{
    fakePlatform().usage = reinterpret_cast<void*>(&longUsage);
    // Comparing the whole string checks both the length and that the beginning is what is kept.
    EXPECT_EQ(readGameUsage().text, std::string(8191, 'x'));
}

// Goes through a version request, a help request and a game start in turn. The result of
// answerHostOption tells its caller whether the run is already answered. Each capture must be read
// before the next one starts, since GoogleTest allows one at a time.
TEST_F(GameUsageFromModule, AnsweringPrintsAndStartsNothingElse)
{
    const char* version[] = {"tessival", "--version"};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(answerHostOption(hostOption(2, version)));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), versionText(1, 2, 15));
    // The version printed is the one the running SDL reports, and asking for it is the single call
    // made: SDL is not initialised and no module is loaded.
    EXPECT_THAT(callLog(), ElementsAre("SDL_Linked_Version()"));

    callLog().clear();
    fakePlatform().usage = reinterpret_cast<void*>(&shortUsage);
    const char* help[] = {"tessival", "-h", "--demo"};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(answerHostOption(hostOption(3, help)));
    // The expected text is built from a GameUsage filled in by hand, not by readGameUsage, which
    // would add its own calls to the log checked next.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), helpText(GameUsage{"  --fast  go fast", ""}));
    EXPECT_THAT(callLog(), ElementsAre("loadModule(tessival.so)", "findSymbol(GameStub_usage)", "unloadModule()"));

    callLog().clear();
    const char* play[] = {"tessival", "--demo", "3"};
    ::testing::internal::CaptureStdout();
    // A line for the game gives None, which is not answered: nothing is printed or loaded, and the
    // caller can go on to play.
    EXPECT_FALSE(answerHostOption(hostOption(3, play)));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(callLog(), ElementsAre());
}

// --help lists the pad's keys, and its default map as the map is: "N what: code" for every
// button the map gives a code.
TEST(HelpText, ListsThePadsKeysAndItsDefaultMap)
{
    const std::string help = helpText(GameUsage{"", ""});
    for (const char* key :
         {"gamepad = auto | off | N", "pad_speed = ", "pad_deadzone = ", "pad_button_N = ", "pad_axis_N = "})
        EXPECT_THAT(help, HasSubstr(key));
    // The expected map is read from the default settings and not written out here, so when the
    // defaults change it is the help text that must follow.
    const PadSettings defaults;
    for (int button = 0; button < maxPadButtons; ++button) {
        // Buttons without a code are skipped; the test does not check that the help leaves them
        // out.
        if (defaults.buttons[button] == noPadCode)
            continue;
        // The number must follow a space or the start, so button 1 is not found inside "11". The
        // part between number and code may hold no colon or line break, which keeps the match
        // within one entry, and the space or line break at the end stops a longer code name from
        // passing.
        const std::regex entry("(^| )" + std::to_string(button) +
                               " [^:\\n]*: " + padCodeName(defaults.buttons[button]) + "( |\\n)");
        EXPECT_TRUE(std::regex_search(help, entry)) << "button " << button;
    }
}

}  // namespace
