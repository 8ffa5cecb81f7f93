// The window's video modes over a run, against the SDL stand-in: the opening size and its fit
// to the desktop (or a web page's size, unfitted), fullscreen at the desktop's size, resizes within one drain and in
// bursts, and the geometry that follows each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_platform.h"
#include "fake_sdl.h"
#include "host/display_mode.h"

namespace {

using ::testing::ElementsAre;

constexpr Uint32 windowFlags = SDL_OPENGL | SDL_RESIZABLE;
constexpr Uint32 fullscreenFlags = SDL_OPENGL | SDL_FULLSCREEN;

std::string videoMode(int w, int h, Uint32 flags)
{
    return "SDL_SetVideoMode(" + std::to_string(w) + "," + std::to_string(h) + ",0," + std::to_string(flags) + ")";
}

std::vector<std::string> modesSet()
{
    return callsStartingWith("SDL_SetVideoMode");
}

class DisplayMode : public ::testing::Test {
protected:
    Display display;

    void SetUp() override { reset(); }
    void TearDown() override
    {
        fakeSdlReset();
        fakePlatformReset();
    }
    void reset()
    {
        callLog().clear();
        fakeSdlReset();
        fakePlatformReset();
        display = Display{};
    }
    // Opens a stretched window for a frame, under the viewport limit the host's GL reports.
    void open(Size frame, ScaleMode scale = ScaleMode::stretch, bool fullscreen = false)
    {
        ASSERT_TRUE(openDisplay(display, scale, fullscreen, frame));
        limitToViewport(display, Size{16384, 16384});
    }
    // One frame of the loop: the drain's resizes, then the mode set once after it.
    ModeChange drain(const std::vector<Size>& resizes)
    {
        for (const Size& size : resizes)
            requestResize(display, size.width, size.height);
        return applyDisplayMode(display);
    }
    Point gamePixel(int x, int y) const { return windowToFrame(display.geometry, x, y); }
};

TEST_F(DisplayMode, WindowIsFourByThreeFromTheGameWidth)
{
    for (int height : {200, 240, 400}) {
        reset();
        open({320, height});
        EXPECT_THAT(modesSet(), ElementsAre(videoMode(640, 480, windowFlags))) << "height " << height;
        EXPECT_EQ(display.geometry.scaleX, 0.5f);
        EXPECT_EQ(display.geometry.scaleY, static_cast<float>(height / 480.0));
    }
}

TEST_F(DisplayMode, WindowThatWouldNotFitOnTheDesktopOpensAsTheLargest4x3ThatDoes)
{
    struct Case {
        int frameWidth;
        int desktopW, desktopH;
        int windowW, windowH;
    } cases[] = {
        {320, 1280, 1024, 640, 480},   {640, 1280, 960, 1280, 960},  // fits exactly: unchanged
        {1024, 1280, 1024, 1280, 960}, {1024, 1024, 1280, 1024, 768},
        {660, 1280, 1024, 1280, 960},  // 1320 x 990: only the width is too large
        {600, 1400, 800, 1066, 800},   // 1200 x 900: only the height
        {1024, 0, 0, 2048, 1536},      // SDL cannot tell: as asked
    };
    for (const Case& c : cases) {
        reset();
        fakeSdl().desktopWidth = c.desktopW;
        fakeSdl().desktopHeight = c.desktopH;
        open({c.frameWidth, 8});
        const std::string opened = videoMode(c.windowW, c.windowH, windowFlags);
        EXPECT_THAT(modesSet(), ElementsAre(opened)) << c.frameWidth;
        const auto& log = callLog();
        EXPECT_LT(std::find(log.begin(), log.end(), "SDL_GetVideoInfo()"), std::find(log.begin(), log.end(), opened));
        EXPECT_EQ(display.geometry.window.width, c.windowW);
        EXPECT_EQ(display.geometry.window.height, c.windowH);
    }
}

TEST_F(DisplayMode, PageSizeIsTheWindowAsItStandsWithNoFitToTheDesktop)
{
    struct Case {
        int pageW, pageH;  // 0 x 0: no page
        int windowW, windowH;
    } cases[] = {
        {800, 450, 800, 450},      // wider than 4:3: kept
        {300, 150, 300, 150},      // the desktop SDL reports on a page is the canvas itself
        {2000, 1600, 2000, 1600},  // larger than that desktop: not fitted into it
        {0, 0, 200, 150},          // no page: the opening window fitted to that desktop
    };
    for (const Case& c : cases) {
        reset();
        fakeSdl().desktopWidth = 300;
        fakeSdl().desktopHeight = 150;
        ASSERT_TRUE(openDisplay(display, ScaleMode::stretch, false, Size{320, 200}, WindowMemory{}, false,
                                Size{c.pageW, c.pageH}));
        EXPECT_THAT(modesSet(), ElementsAre(videoMode(c.windowW, c.windowH, windowFlags))) << c.pageW;
        EXPECT_EQ(display.geometry.window.width, c.windowW);
        EXPECT_EQ(display.geometry.window.height, c.windowH);
    }
    // A page has nothing to remember: its size wins over a remembered one, and its place.
    reset();
    ASSERT_TRUE(openDisplay(display, ScaleMode::stretch, false, Size{320, 200}, {{900, 500}, true, {10, 10}}, false,
                            Size{800, 450}));
    EXPECT_THAT(modesSet(), ElementsAre(videoMode(800, 450, windowFlags)));
    EXPECT_THAT(callsStartingWith("moveWindow"), ElementsAre());
}

TEST_F(DisplayMode, RememberedWindowOpensAtItsSizeAndPlaceOrIsFittedToTheDesktop)
{
    // The desktop is 1280 x 1024.
    struct Case {
        const char* what;
        WindowMemory remembered;
        int w, h;
        std::vector<std::string> moves;
    } cases[] = {
        {"nothing remembered: the opening size", {}, 640, 480, {}},
        {"a size alone", {{900, 500}, false, {0, 0}}, 900, 500, {}},
        {"a size and a place", {{900, 500}, true, {100, -20}}, 900, 500, {"moveWindow(100,-20)"}},
        {"wider than the desktop: fitted, its shape kept, the place dropped",
         {{2560, 1000}, true, {10, 10}},
         1280,
         500,
         {}},
        {"taller than the desktop", {{1000, 2048}, false, {0, 0}}, 500, 1024, {}},
        {"a place off the desktop is dropped", {{900, 500}, true, {1280, 0}}, 900, 500, {}},
        {"a place just on it is kept", {{900, 500}, true, {-899, 1023}}, 900, 500, {"moveWindow(-899,1023)"}},
    };
    for (const Case& c : cases) {
        reset();
        ASSERT_TRUE(openDisplay(display, ScaleMode::aspect, false, {320, 200}, c.remembered)) << c.what;
        EXPECT_THAT(modesSet(), ElementsAre(videoMode(c.w, c.h, windowFlags))) << c.what;
        EXPECT_EQ(callsStartingWith("moveWindow"), c.moves) << c.what;
        // The aspect shape stays the opening one, whatever size the window has.
        EXPECT_EQ(display.shape.width, 640) << c.what;
        EXPECT_EQ(display.shape.height, 480) << c.what;
    }
    // Started fullscreen, the remembered window is what leaving it gives.
    reset();
    ASSERT_TRUE(openDisplay(display, ScaleMode::aspect, true, {320, 200}, {{900, 500}, true, {30, 40}}));
    requestFullscreenToggle(display);
    EXPECT_EQ(applyDisplayMode(display), ModeChange::newMode);
    EXPECT_THAT(modesSet(), ElementsAre(videoMode(1280, 1024, fullscreenFlags), videoMode(900, 500, windowFlags)));
    EXPECT_THAT(callsStartingWith("moveWindow"), ElementsAre("moveWindow(30,40)"));
}

TEST_F(DisplayMode, LeavingFullscreenPutsTheWindowBackWhereItWas)
{
    open({320, 200});
    drain({{900, 500}});
    fakePlatform().windowSizes = {{900, 500}};
    fakePlatform().placeX = 120;
    fakePlatform().placeY = 80;
    requestFullscreenToggle(display);
    EXPECT_EQ(applyDisplayMode(display), ModeChange::newMode);
    EXPECT_EQ(callsStartingWith("moveWindow").size(), 0u) << "not while going fullscreen";
    // Moved meanwhile by someone else: the place from before fullscreen still counts.
    fakePlatform().placeX = 0;
    requestFullscreenToggle(display);
    EXPECT_EQ(applyDisplayMode(display), ModeChange::newMode);
    EXPECT_EQ(modesSet().back(), videoMode(900, 500, windowFlags));
    EXPECT_THAT(callsStartingWith("moveWindow"), ElementsAre("moveWindow(120,80)"));
    // What the end of the game remembers: the size, and the place the window has then.
    fakePlatform().placeX = 60;
    WindowMemory remembered = windowToRemember(display);
    EXPECT_EQ(formatWindowMemory(remembered), "width = 900\nheight = 500\nx = 60\ny = 80\n");
    // In fullscreen, the place from before it; where the window system cannot tell, none.
    requestFullscreenToggle(display);
    applyDisplayMode(display);
    fakePlatform().placeX = 5;
    EXPECT_EQ(formatWindowMemory(windowToRemember(display)), "width = 900\nheight = 500\nx = 60\ny = 80\n");
    reset();
    open({320, 200});
    EXPECT_EQ(formatWindowMemory(windowToRemember(display)), "width = 640\nheight = 480\n");
}

TEST_F(DisplayMode, FullscreenSettingStartsAtTheDesktopSizeAndLeavesForTheOpeningWindow)
{
    open({320, 200}, ScaleMode::stretch, true);
    EXPECT_EQ(display.geometry.window.width, 1280);
    EXPECT_EQ(display.geometry.window.height, 1024);
    requestFullscreenToggle(display);
    EXPECT_EQ(applyDisplayMode(display), ModeChange::newMode);
    EXPECT_THAT(modesSet(), ElementsAre(videoMode(1280, 1024, fullscreenFlags), videoMode(640, 480, windowFlags)));
    EXPECT_EQ(display.geometry.window.width, 640);
}

TEST_F(DisplayMode, ResizesOfOneDrainSetTheModeOnceAtTheLastValidSize)
{
    struct Case {
        const char* what;
        std::vector<Size> storm;
        int w, h;  // where the window ends
        bool modeSet;
    };
    const Case cases[] = {
        {"alternating sizes, then a last one", {{1, 1}, {1200, 900}, {1, 1}, {1200, 900}, {700, 500}}, 700, 500, true},
        {"sizes below 1 are ignored", {{900, 700}, {0, 0}, {-3, 400}, {500, 0}}, 900, 700, true},
        {"nothing but sizes below 1", {{0, 0}, {0, 300}}, 640, 480, false},
        {"above the viewport limit, clamped to it", {{33000, 33000}}, 16384, 16384, true},
        {"each way on its own", {{20000, 300}}, 16384, 300, true},
    };
    for (const Case& c : cases) {
        reset();
        open({320, 200});
        EXPECT_EQ(drain(c.storm), ModeChange::none) << c.what;
        fakeSdl().ticks += resizeSettleMs;
        EXPECT_EQ(drain({}), c.modeSet ? ModeChange::resized : ModeChange::none) << c.what;
        std::vector<std::string> modes = {videoMode(640, 480, windowFlags)};
        if (c.modeSet)
            modes.push_back(videoMode(c.w, c.h, windowFlags));
        EXPECT_EQ(modesSet(), modes) << c.what;
        // The pointer maps by the last size: its last pixel, then past its edge.
        EXPECT_EQ(gamePixel(c.w - 1, c.h - 1).x, 319) << c.what;
        EXPECT_EQ(gamePixel(c.w - 1, c.h - 1).y, 199) << c.what;
        EXPECT_EQ(gamePixel(c.w + 40, 0).x, 319) << c.what;
        EXPECT_EQ(display.geometry.window.width, c.w) << c.what;
        EXPECT_EQ(display.geometry.window.height, c.h) << c.what;
    }
}

TEST_F(DisplayMode, ResizesAreFollowedOnlyOnceTheyStop)
{
    open({320, 200});
    // One drain every 10 ms, as the frame loop drains. No mode is set while they arrive, not
    // even for the first: it could reach the window system after the user's last request.
    const std::vector<std::vector<Size>> drains = {
        {{1, 1}},
        {{1200, 900}},
        {{1, 1}},
        {{1200, 900}, {700, 500}},
    };
    for (const auto& resizes : drains) {
        EXPECT_EQ(drain(resizes), ModeChange::none);
        fakeSdl().ticks += 10;
    }
    EXPECT_THAT(modesSet(), ElementsAre(videoMode(640, 480, windowFlags)));
    // Meanwhile the geometry already follows the last size, for drawing and the pointer.
    EXPECT_EQ(display.geometry.window.width, 700);
    EXPECT_EQ(gamePixel(699, 0).x, 319);
    // The mode follows 100 ms after the last resize, not before.
    while (fakeSdl().ticks < 30 + resizeSettleMs) {
        EXPECT_EQ(drain({}), ModeChange::none) << "at " << fakeSdl().ticks << " ms";
        fakeSdl().ticks += 10;
    }
    EXPECT_EQ(drain({}), ModeChange::resized);
    EXPECT_EQ(modesSet().back(), videoMode(700, 500, windowFlags));
    // A single resize, long after, waits the same.
    fakeSdl().ticks += 1000;
    EXPECT_EQ(drain({{800, 600}}), ModeChange::none);
    fakeSdl().ticks += resizeSettleMs;
    EXPECT_EQ(drain({}), ModeChange::resized);
    EXPECT_EQ(modesSet().back(), videoMode(800, 600, windowFlags));
}

TEST_F(DisplayMode, ModeSetAfterResizesTakesTheSizeTheWindowSystemReports)
{
    // Classic SDL posts no resize for a size that matches its surface, so its last report can
    // be one the user has left: the window system's own size is set instead.
    using Sizes = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        Sizes windowSizes;  // what the window system reports, read by read
        std::vector<std::string> modes;
    };
    const Case cases[] = {
        {"the window already at the user's last size",
         {{1200, 900}},
         {videoMode(640, 480, windowFlags), videoMode(1200, 900, windowFlags)}},
        {"the window system cannot tell: SDL's report",
         {},
         {videoMode(640, 480, windowFlags), videoMode(1, 1, windowFlags)}},
        {"nothing new once they stop", {{1, 1}}, {videoMode(640, 480, windowFlags), videoMode(1, 1, windowFlags)}},
    };
    for (const Case& c : cases) {
        reset();
        open({320, 200});
        fakePlatform().windowSizes = c.windowSizes;
        drain({{1, 1}});
        // Well past the settling time, one drain every 10 ms.
        for (int quiet = 0; quiet < 20; ++quiet) {
            fakeSdl().ticks += 10;
            drain({});
        }
        EXPECT_EQ(modesSet(), c.modes) << c.what;
    }
}

TEST_F(DisplayMode, AspectScalePlacesThePictureBetweenBars)
{
    open({320, 200}, ScaleMode::aspect);
    drain({{1000, 500}});
    // 4:3 in 1000 x 500: 666 x 500 at x 167.
    const Rect picture = display.geometry.picture;
    EXPECT_EQ(picture.x, 167);
    EXPECT_EQ(picture.width, 666);
    EXPECT_EQ(picture.height, 500);
    EXPECT_EQ(gamePixel(20, 250).x, 0);
}

}  // namespace
