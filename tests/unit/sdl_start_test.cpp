// SDL's start-up against the SDL and platform stand-ins: the video driver kept to the
// system's window systems unless the user named one, the retry with video alone, and the
// reason given when video cannot start.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_platform.h"
#include "fake_sdl.h"
#include "host/sdl_start.h"

namespace {

class SdlStart : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override
    {
        fakeSdlReset();
        unsetenv("SDL_VIDEODRIVER");
    }
    void reset()
    {
        callLog().clear();
        fakeSdlReset();
        fakePlatformReset();
        unsetenv("SDL_VIDEODRIVER");
    }
    static size_t indexOf(const std::string& line)
    {
        const auto& log = callLog();
        const auto it = std::find(log.begin(), log.end(), line);
        EXPECT_NE(it, log.end()) << "no call " << line;
        return size_t(it - log.begin());
    }
};

TEST_F(SdlStart, VideoIsKeptToWindowSystemsUnlessTheUserNamedADriver)
{
    struct Case {
        SDL_version linked;
        const char* userDriver;
        const char* atInit;
    } cases[] = {
        {{1, 2, 15}, nullptr, "x11"},   {{1, 2, 60}, nullptr, "x11,wayland"}, {{1, 2, 50}, "", "x11,wayland"},
        {{1, 2, 15}, "dummy", "dummy"}, {{1, 2, 60}, "wayland", "wayland"},
    };
    for (const Case& c : cases) {
        reset();
        if (c.userDriver)
            setenv("SDL_VIDEODRIVER", c.userDriver, 1);
        fakeSdl().linked = c.linked;
        EXPECT_EQ(startSdl(), "");
        EXPECT_EQ(fakeSdl().videoDriverAtInit, std::vector<std::string>{c.atInit});
        // The game and what it starts see the user's own setting afterwards.
        EXPECT_STREQ(getenv("SDL_VIDEODRIVER"), c.userDriver) << c.atInit;
    }
}

TEST_F(SdlStart, FailedCombinedInitIsRetriedWithVideoAlone)
{
    fakeSdl().initResult = -1;
    EXPECT_EQ(startSdl(), "");
    EXPECT_LT(indexOf("SDL_Init(48)"), indexOf("SDL_QuitSubSystem(48)"));
    EXPECT_LT(indexOf("SDL_QuitSubSystem(48)"), indexOf("SDL_Init(32)"));
}

TEST_F(SdlStart, VideoThatCannotStartSaysWhyInItsOwnWords)
{
    struct Case {
        const char* userDriver;       // SDL_VIDEODRIVER as the user set it, or null
        const char* platformDrivers;  // the platform's window systems, or null
        const char* missingDisplay;   // the platform's words for the display it lacks
        const char* line;
    } cases[] = {
        {nullptr, "x11", "DISPLAY is not set",
         "no display to open the window on: DISPLAY is not set (x11 not available)"},
        {nullptr, "x11", "", "no display to open the window on: x11 not available"},
        {"nonexistent", "x11", "DISPLAY is not set",
         "cannot start the video driver SDL_VIDEODRIVER=nonexistent: x11 not available"},
        {nullptr, nullptr, "", "cannot start SDL's video: x11 not available"},
    };
    for (const Case& c : cases) {
        reset();
        if (c.userDriver)
            setenv("SDL_VIDEODRIVER", c.userDriver, 1);
        fakePlatform().classicDrivers = c.platformDrivers;
        fakePlatform().missingDisplay = c.missingDisplay;
        fakeSdl().initResult = -1;
        fakeSdl().videoInitResult = -1;
        fakeSdl().error = "x11 not available";
        EXPECT_EQ(startSdl(), c.line);
    }
}

TEST(RunsSdl2Behind, FromTheLinkedVersion)
{
    EXPECT_FALSE(runsSdl2Behind({1, 2, 15}));
    EXPECT_TRUE(runsSdl2Behind({1, 2, 50}));
    EXPECT_TRUE(runsSdl2Behind({1, 2, 60}));
}

}  // namespace
