// The screen, the one owner of the host's GL state, against the recording GL stand-in: what
// the probe reads, the order of one frame's drawing, the cursor kept on the picture, and
// which textures a change of video mode makes again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_gl.h"
#include "render/screen.h"
#include "tessival/game_stub.h"

namespace {

using ::testing::ElementsAre;

constexpr int frameW = 320, frameH = 200;

// A frame and palette as a game keeps them, with the flag raised.
struct GameFrame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(frameW) * frameH, 1);
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);
    uint8_t paletteDirty = 1;
    uint8_t cursorVisible = 1;
    VideoInfo video()
    {
        return VideoInfo{frameW, frameH, pixels.data(), palette.data(), &paletteDirty, &cursorVisible};
    }
};

Geometry stretched(Size window)
{
    return makeGeometry(ScaleMode::stretch, window, {frameW, frameH}, window);
}

// A picture rectangle placed by hand in a window, nearer its top than its bottom.
Geometry offCentre(Size window, Rect picture)
{
    Geometry geometry = stretched(window);
    geometry.picture = picture;
    return geometry;
}

class ScreenTest : public ::testing::Test {
protected:
    Screen screen;
    GameFrame game;

    void SetUp() override
    {
        callLog().clear();
        fakeGlReset();
        fakeGlRecording = true;
    }
    // The steps of one frame whose lines begin with these names, in the order logged.
    static std::vector<std::string> linesStartingWith(const std::vector<std::string>& names)
    {
        std::vector<std::string> found;
        for (const std::string& line : callLog())
            for (const std::string& name : names)
                if (line.compare(0, name.size(), name) == 0)
                    found.push_back(line);
        return found;
    }
};

TEST_F(ScreenTest, ProbeReadsTheLimitsAndTheTextureSizesFollowTheExtension)
{
    struct Case {
        const char* extensions;
        bool npot;
        int texWidth, texHeight;
    } cases[] = {
        {"GL_EXT_bgra GL_ARB_texture_non_power_of_two", true, frameW, frameH},
        {"GL_EXT_bgra", false, 512, 256},
        {nullptr, false, 512, 256},
    };
    for (const Case& c : cases) {
        fakeGlReset(c.extensions);
        fakeGlSetInteger(GL_MAX_TEXTURE_SIZE, {4096});
        fakeGlSetInteger(GL_MAX_VIEWPORT_DIMS, {8000, 6000});
        Screen fresh;
        fresh.probe();
        EXPECT_EQ(fresh.caps.npot, c.npot);
        EXPECT_EQ(fresh.caps.maxTextureSize, 4096);
        EXPECT_EQ(fresh.caps.maxViewport.width, 8000);
        EXPECT_EQ(fresh.caps.maxViewport.height, 6000);
        EXPECT_TRUE(fakeGlLiveTextures().empty()) << "the probe makes no texture";
        fresh.upload(game.video());
        EXPECT_EQ(fresh.frame.texWidth, c.texWidth);
        EXPECT_EQ(fresh.frame.texHeight, c.texHeight);
        fresh.release();
    }
}

TEST_F(ScreenTest, UploadConvertsAFlaggedPaletteOnceAndClearsTheFlag)
{
    game.palette[3] = 63;  // colour 1: red
    screen.upload(game.video());
    EXPECT_EQ(game.paletteDirty, 0);
    EXPECT_EQ(screen.frame.palette565[1], 0xF800);
    game.palette[3] = 0;  // changed, but not flagged: not taken
    screen.upload(game.video());
    EXPECT_EQ(screen.frame.palette565[1], 0xF800);
    screen.release();
}

TEST_F(ScreenTest, OneFrameClearsDrawsThePictureThenTheCursorOverIt)
{
    screen.probe();
    screen.buildTextures();
    screen.upload(game.video());
    for (bool cursorVisible : {true, false}) {
        callLog().clear();
        screen.draw(stretched({640, 480}), FilterMode::linear, cursorVisible);
        const std::vector<std::string> expected = {
            "glViewport(0,0,640,480)",        "glOrtho(0,640,480,0,0,1)", "glClear(GL_COLOR_BUFFER_BIT)",
            "glBindTexture(GL_TEXTURE_2D,2)", "glEnable(GL_BLEND)",       "glBindTexture(GL_TEXTURE_2D,1)",
        };
        const std::vector<std::string> drawn =
            linesStartingWith({"glViewport", "glOrtho", "glClear", "glBindTexture", "glEnable(GL_BLEND"});
        if (cursorVisible)
            EXPECT_EQ(drawn, expected);
        else
            EXPECT_EQ(drawn, std::vector<std::string>(expected.begin(), expected.begin() + 4)) << "no cursor drawn";
    }
    screen.release();
}

TEST_F(ScreenTest, CursorIsKeptOnThePictureWhenTheWindowShrinksOrThePictureMoves)
{
    struct Case {
        const char* what;
        Geometry geometry;
        Point at, kept;
    } cases[] = {
        {"a smaller window", stretched({320, 240}), {600, 450}, {319, 239}},
        {"inside: untouched", stretched({640, 480}), {600, 450}, {600, 450}},
        {"aspect bars at the left",
         makeGeometry(ScaleMode::aspect, {1000, 500}, {frameW, frameH}, {640, 480}),
         {20, 250},
         {167, 250}},
    };
    screen.probe();
    screen.buildTextures();
    for (const Case& c : cases) {
        screen.moveCursor(c.at);
        screen.draw(c.geometry, FilterMode::linear, false);
        EXPECT_EQ(screen.cursor.x, c.kept.x) << c.what;
        EXPECT_EQ(screen.cursor.y, c.kept.y) << c.what;
    }
    screen.release();
}

TEST_F(ScreenTest, ReadPictureGivesThePictureRectangleTopRowFirstWithoutTheBars)
{
    // The stand-in's read-back gives each pixel its row from the window's bottom as red and
    // its column as green.
    struct Case {
        const char* what;
        Geometry geometry;
        std::string read;
    } cases[] = {
        {"the whole window", stretched({7, 5}), "glReadPixels(0,0,7,5,GL_RGB,GL_UNSIGNED_BYTE,pixels)"},
        {"bars above and below", makeGeometry(ScaleMode::aspect, {30, 30}, {frameW, frameH}, {640, 480}),
         "glReadPixels(0,4,30,22,GL_RGB,GL_UNSIGNED_BYTE,pixels)"},
        {"bars beside", makeGeometry(ScaleMode::aspect, {1000, 500}, {frameW, frameH}, {640, 480}),
         "glReadPixels(167,0,666,500,GL_RGB,GL_UNSIGNED_BYTE,pixels)"},
        {"rows counted from the bottom", offCentre({40, 30}, {5, 2, 21, 10}),
         "glReadPixels(5,18,21,10,GL_RGB,GL_UNSIGNED_BYTE,pixels)"},
    };
    for (const Case& c : cases) {
        callLog().clear();
        const Rect picture = c.geometry.picture;
        const std::vector<uint8_t> rgb = screen.readPicture(c.geometry);
        EXPECT_THAT(linesStartingWith({"glPixelStorei", "glReadPixels"}),
                    ElementsAre("glPixelStorei(GL_PACK_ALIGNMENT,1)", c.read))
            << c.what;
        ASSERT_EQ(rgb.size(), size_t(picture.width) * picture.height * 3) << c.what;
        std::vector<std::string> wrong;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* pixel = &rgb[(size_t(y) * picture.width + x) * 3];
                const int row = c.geometry.window.height - 1 - (picture.y + y), column = picture.x + x;
                if (pixel[0] != uint8_t(row) || pixel[1] != uint8_t(column) || pixel[2] != fakeGlReadBlue)
                    wrong.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        EXPECT_EQ(wrong.size(), 0u) << c.what << ": first at " << (wrong.empty() ? "" : wrong[0]);
    }
}

TEST_F(ScreenTest, ModeChangeMakesAgainWhatTheContextMayHaveLost)
{
    screen.probe();
    screen.buildTextures();
    screen.upload(game.video());
    screen.draw(stretched({1000, 750}), FilterMode::sharp, true);
    ASSERT_THAT(fakeGlLiveTextures(), ElementsAre(1u, 2u, 3u)) << "cursor, frame, sharp";

    // A resize keeps the context: only the sharp texture, sized by the window, goes.
    screen.rebuildAfterModeChange(ContextChange::resized);
    EXPECT_THAT(fakeGlLiveTextures(), ElementsAre(1u, 2u));

    // A new mode may come with a new context: the frame texture goes, the cursor's is made
    // again, and the next upload sends the whole frame.
    screen.rebuildAfterModeChange(ContextChange::maybeNew);
    EXPECT_THAT(fakeGlLiveTextures(), ElementsAre(4u));
    const size_t before = fakeGlUploads().size();
    screen.upload(game.video());
    ASSERT_EQ(fakeGlUploads().size(), before + 1);
    EXPECT_FALSE(fakeGlUploads().back().sub);

    screen.release();
    EXPECT_TRUE(fakeGlLiveTextures().empty());
}

}  // namespace
