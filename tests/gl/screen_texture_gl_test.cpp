// screen_texture_gl_test.cpp: the screen texture through real OpenGL, read back from the window.
//
// Real SDL 1.2 and Mesa in a window on a private Xvfb (gl_window.h): a frame of colour blocks
// and a known palette are uploaded, drawn the way the host draws them, and read back with
// glReadPixels; then a changed band, a new palette and a band changed under it. Linear filtering blends block edges
// (and the window's edges with the texture's opposite edge), so only points well inside uniform areas are sampled. The
// GL call sequence itself is the unit tests' business, against the recording stand-in.
#include "gl/gl_window.h"
#include "render/screen.h"
#include "tessival/game_stub.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int frameW = 320, frameH = 200;
constexpr int windowW = 640, windowH = 480;
constexpr int blockSize = 40;  // 8 x 5 blocks
constexpr int blockColumns = frameW / blockSize, blockRows = frameH / blockSize;
// The band that the second upload changes: rows 96..103, inside block row 2 (rows 80..119).
constexpr int bandTop = 96, bandRows = frameBandRows;
constexpr int firstBandIndex = 64;  // the band's colours are indices 64.. (unused by the blocks)

struct Rgb {
    int r, g, b;
};

bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::ostream& operator<<(std::ostream& out, Rgb c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Green keeps all six bits in RGB565 and i * 23 is a bijection mod 64, so indices 0..63 give
// distinct colours, and so do 64..127.
std::vector<uint8_t> knownPalette()
{
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = uint8_t((i * 37 + 5) % 64);
        palette[3 * i + 1] = uint8_t((i * 23 + 63) % 64);
        palette[3 * i + 2] = uint8_t((i * 53 + 1) % 64);
    }
    return palette;
}

std::vector<uint8_t> blockFrame()
{
    std::vector<uint8_t> frame(frameW * frameH);
    for (int y = 0; y < frameH; ++y)
        for (int x = 0; x < frameW; ++x)
            frame[y * frameW + x] = uint8_t((y / blockSize) * blockColumns + x / blockSize);
    return frame;
}

void changeBand(std::vector<uint8_t>& frame)
{
    for (int y = bandTop; y < bandTop + bandRows; ++y)
        for (int x = 0; x < frameW; ++x)
            frame[y * frameW + x] = uint8_t(firstBandIndex + x / blockSize);
}

// A 6-bit palette colour as the window shows it: cut to RGB565 (red and blue lose their low
// bit), then widened to the window's 8 bits by repeating the high bits.
Rgb expectedColour(const std::vector<uint8_t>& palette, int index)
{
    const int r5 = palette[3 * index] >> 1, g6 = palette[3 * index + 1], b5 = palette[3 * index + 2] >> 1;
    return Rgb{(r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2)};
}

// The screen picture of one frame, drawn as the host draws it: the frame stretched over the
// whole window, linear, no cursor.
void drawAsHost(Screen& screen)
{
    const Geometry stretched =
        makeGeometry(ScaleMode::stretch, {windowW, windowH}, {frameW, frameH}, {windowW, windowH});
    screen.draw(stretched, FilterMode::linear, false);
}

// The window's pixels, row 0 at the top. No glReadBuffer: the default read buffer of a
// double-buffered context is the back buffer, and sdl12-compat rejects naming it.
std::vector<Rgb> readWindow()
{
    std::vector<uint8_t> rgba(size_t(windowW) * windowH * 4);
    glReadPixels(0, 0, windowW, windowH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<Rgb> pixels(size_t(windowW) * windowH);
    for (int y = 0; y < windowH; ++y)
        for (int x = 0; x < windowW; ++x) {
            const uint8_t* p = &rgba[(size_t(windowH - 1 - y) * windowW + x) * 4];
            pixels[size_t(y) * windowW + x] = Rgb{p[0], p[1], p[2]};
        }
    return pixels;
}

struct Sample {
    std::string what;
    int x, y;   // window pixel, from the top left
    int index;  // palette index expected there
};

// Window pixel of a frame position under the whole-window stretch.
int windowX(int frameX)
{
    return frameX * windowW / frameW;
}
int windowY(int frameY)
{
    return frameY * windowH / frameH;
}

std::vector<Sample> blockCentres(const std::vector<uint8_t>& frame)
{
    std::vector<Sample> samples;
    for (int by = 0; by < blockRows; ++by)
        for (int bx = 0; bx < blockColumns; ++bx) {
            const int fx = bx * blockSize + blockSize / 2, fy = by * blockSize + blockSize / 2;
            samples.push_back({"centre of block " + std::to_string(bx) + "," + std::to_string(by), windowX(fx),
                               windowY(fy), frame[fy * frameW + fx]});
        }
    // A few pixels in from the corners: the picture reaches every edge of the window.
    samples.push_back({"top left corner", 4, 4, frame[0]});
    samples.push_back({"bottom right corner", windowW - 5, windowH - 5, frame[frameW * frameH - 1]});
    return samples;
}

void expectSamples(const std::vector<Rgb>& window, const std::vector<Sample>& samples,
                   const std::vector<uint8_t>& palette)
{
    for (const Sample& s : samples)
        EXPECT_EQ(window[size_t(s.y) * windowW + s.x], expectedColour(palette, s.index))
            << s.what << " at window (" << s.x << ", " << s.y << "), palette index " << s.index;
}

class ScreenTextureGl : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = new GlWindow;
        if (!window->open(windowW, windowH))
            openError = window->error;
    }
    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
    }
    // detect false: power-of-two sizes, as without the extension.
    void showsFrameAndChangedBand(bool detect);

    static GlWindow* window;
    static std::string openError;
};

GlWindow* ScreenTextureGl::window = nullptr;
std::string ScreenTextureGl::openError;

void ScreenTextureGl::showsFrameAndChangedBand(bool detect)
{
    ASSERT_EQ(openError, "") << "no real OpenGL window";
    GLint red = 0, green = 0, blue = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    ASSERT_TRUE(red == 8 && green == 8 && blue == 8) << "the expected colours assume an 8-bit window";

    // Without the probe the screen takes power-of-two textures only.
    Screen screen;
    if (detect)
        screen.probe();
    ScreenTexture& texture = screen.frame;
    const std::vector<uint8_t> palette = knownPalette();
    std::vector<uint8_t> frame = blockFrame();
    texture.setPalette(palette.data());
    texture.upload(frame.data(), frameW, frameH);
    ASSERT_NE(texture.texture, noTexture);
    EXPECT_EQ(texture.texWidth, screen.caps.npot ? frameW : 512);
    EXPECT_EQ(texture.texHeight, screen.caps.npot ? frameH : 256);

    drawAsHost(screen);
    expectSamples(readWindow(), blockCentres(frame), palette);

    changeBand(frame);
    texture.upload(frame.data(), frameW, frameH);
    drawAsHost(screen);
    std::vector<Sample> samples = blockCentres(frame);
    // Block row 2 (rows 80..119) in the band, and above and below it, where nothing changed.
    constexpr struct {
        const char* what;
        int frameY;
    } bandRowsSampled[] = {
        {"in the changed band", bandTop + bandRows / 2},
        {"above the changed band", bandTop - 10},
        {"below the changed band", bandTop + bandRows + 10},
    };
    for (const auto& row : bandRowsSampled)
        for (int bx = 0; bx < blockColumns; ++bx) {
            const int fx = bx * blockSize + blockSize / 2;
            samples.push_back({std::string(row.what) + ", column " + std::to_string(bx), windowX(fx),
                               windowY(row.frameY), frame[row.frameY * frameW + fx]});
        }
    expectSamples(readWindow(), samples, palette);

    // A new palette recolours the frame; a band changed after it shows too.
    std::vector<uint8_t> recoloured = palette;
    for (size_t i = 0; i < recoloured.size(); i += 3)
        recoloured[i + 1] = uint8_t((recoloured[i + 1] + 32) % 64);
    texture.setPalette(recoloured.data());
    texture.upload(frame.data(), frameW, frameH);
    drawAsHost(screen);
    expectSamples(readWindow(), samples, recoloured);
    for (int y = 0; y < blockSize; ++y)
        for (int x = 0; x < frameW; ++x)
            frame[size_t(y) * frameW + x] = uint8_t(firstBandIndex + 8);
    texture.upload(frame.data(), frameW, frameH);
    drawAsHost(screen);
    samples = blockCentres(frame);
    expectSamples(readWindow(), samples, recoloured);
}

TEST_F(ScreenTextureGl, PowerOfTwoTextureShowsFrameAndChangedBand)
{
    showsFrameAndChangedBand(false);
}

TEST_F(ScreenTextureGl, DetectedTextureSizeShowsFrameAndChangedBand)
{
    showsFrameAndChangedBand(true);
}

}  // namespace
