// The host's own options: which first arguments are --help and --version, how the SDL in use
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

struct OptionCase {
    std::vector<const char*> args;  // after argv[0]
    HostOption expected;
};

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
        std::vector<const char*> argv{"tessival"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(" ") + a;
        EXPECT_EQ(hostOption(static_cast<int>(argv.size()), argv.data()), c.expected) << "tessival" << shown;
    }
}

TEST(GameArguments, ThoseDroppedAndAMisplacedHostOptionAreNamed)
{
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
        const int count = static_cast<int>(c.args.size());
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(" ") + a;
        EXPECT_EQ(extraArgumentsWarning(count, c.args.data()), c.extra) << "tessival" << shown;
        EXPECT_EQ(misplacedHostOption(count, c.args.data()), c.misplaced) << "tessival" << shown;
    }
}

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
        const size_t end = text.find('\n') + 1;
        EXPECT_TRUE(std::regex_match(text.substr(0, end), firstLine)) << text;
        EXPECT_EQ(text.substr(end), c.sdlLine);
    }
}

const char* shortUsage()
{
    return "  --fast  go fast";
}
const char* emptyUsage()
{
    return "";
}
const char* noUsage()
{
    return nullptr;
}
const std::string longText(10000, 'x');
const char* longUsage()
{
    return longText.c_str();
}

class GameUsageFromModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        callLog().clear();
        fakePlatformReset();
    }
};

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
    EXPECT_THAT(callLog(), ElementsAre("loadModule(tessival.so)"));
}

TEST_F(GameUsageFromModule, AnOverlongTextIsCut)
{
    fakePlatform().usage = reinterpret_cast<void*>(&longUsage);
    EXPECT_EQ(readGameUsage().text, std::string(8191, 'x'));
}

TEST_F(GameUsageFromModule, AnsweringPrintsAndStartsNothingElse)
{
    const char* version[] = {"tessival", "--version"};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(answerHostOption(2, version));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), versionText(1, 2, 15));
    EXPECT_THAT(callLog(), ElementsAre("SDL_Linked_Version()"));

    callLog().clear();
    fakePlatform().usage = reinterpret_cast<void*>(&shortUsage);
    const char* help[] = {"tessival", "-h", "--demo"};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(answerHostOption(3, help));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), helpText(GameUsage{"  --fast  go fast", ""}));
    EXPECT_THAT(callLog(), ElementsAre("loadModule(tessival.so)", "findSymbol(GameStub_usage)", "unloadModule()"));

    callLog().clear();
    const char* play[] = {"tessival", "--demo", "3"};
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(answerHostOption(3, play));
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
    const PadSettings defaults;
    for (int button = 0; button < maxPadButtons; ++button) {
        if (defaults.buttons[button] == noPadCode)
            continue;
        const std::regex entry("(^| )" + std::to_string(button) +
                               " [^:\\n]*: " + padCodeName(defaults.buttons[button]) + "( |\\n)");
        EXPECT_TRUE(std::regex_search(help, entry)) << "button " << button;
    }
}

}  // namespace
