// render_icons.cpp: the application icon, drawn by the bundled game's own scene code (the lit
// lantern under three wisps, a bolt on its way) and written as square PNGs with rounded
// corners. A build-time tool: it runs no game and knows nothing of the host.
//
// Usage: render_icons DIRECTORY SIZE...   writes DIRECTORY/tessival-SIZE.png for each SIZE.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

#include "draw.h"
#include "palette.h"
#include "rules.h"

namespace {

// The square of game pixels the icon shows: the lantern standing on the ground, and the sky
// above it where the wisps fall.
constexpr int cropSize = 64;
constexpr int cropLeft = lanternX - cropSize / 2;
constexpr int cropTop = frameHeight - cropSize;
constexpr int maxIconSize = 1024;

void placeWisp(Wisp& wisp, int hue, int size, float x, float y)
{
    wisp = Wisp{};
    wisp.alive = true;
    wisp.hue = hue;
    wisp.size = size;
    wisp.baseX = x;
    wisp.y = y;
}

// A moment of play, set by hand so that the icon is the same on every build.
GameState iconState()
{
    GameState state;
    startTitle(state, 1, 0);
    pressReturn(state);
    state.brightness = fullBrightness;
    state.notice = Notice::None;
    state.hue = 0;
    state.light = maxLight;
    state.steps = 0;
    placeWisp(state.wisps[0], 0, 3, cropLeft + 17.0f, cropTop + 13.0f);
    placeWisp(state.wisps[1], 1, 2, cropLeft + 49.0f, cropTop + 9.0f);
    placeWisp(state.wisps[2], 2, 1, cropLeft + 44.0f, cropTop + 27.0f);
    Bolt& bolt = state.bolts[0];
    bolt.alive = true;
    bolt.hue = 0;
    bolt.vx = -boltSpeed * 0.6f;
    bolt.vy = -boltSpeed * 0.8f;
    bolt.x = lanternX - 7.0f;
    bolt.y = launchY - 11.0f;
    state.aimX = cropLeft + 17.0f;
    state.aimY = cropTop + 13.0f;
    return state;
}

struct Rgb {
    float r, g, b;
};

// The crop of the scene in 8-bit colour, row by row.
std::vector<Rgb> renderCrop()
{
    std::vector<uint8_t> pixels(frameWidth * frameHeight);
    Frame frame{pixels.data(), frameWidth, frameHeight};
    drawScene(iconState(), frame, false, false);
    uint8_t palette[paletteBytes];
    buildPalette(0, fullBrightness, 0, palette);
    auto widen = [](uint8_t six) { return static_cast<float>((six << 2) | (six >> 4)); };
    std::vector<Rgb> crop;
    for (int y = cropTop; y < cropTop + cropSize; ++y) {
        for (int x = cropLeft; x < cropLeft + cropSize; ++x) {
            const uint8_t* c = palette + 3 * pixels[y * frameWidth + x];
            crop.push_back({widen(c[0]), widen(c[1]), widen(c[2])});
        }
    }
    return crop;
}

// Averages the crop over each output pixel's area: exact blocks when the icon is a whole
// multiple of the crop, a fair blend of the pixel art when it is smaller.
Rgb sampleArea(const std::vector<Rgb>& crop, double x0, double y0, double x1, double y1)
{
    Rgb sum{0, 0, 0};
    double total = 0;
    for (int y = static_cast<int>(y0); y < std::min<double>(cropSize, std::ceil(y1)); ++y) {
        const double h = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < std::min<double>(cropSize, std::ceil(x1)); ++x) {
            const double w = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) * h;
            const Rgb& c = crop[y * cropSize + x];
            sum.r += static_cast<float>(c.r * w);
            sum.g += static_cast<float>(c.g * w);
            sum.b += static_cast<float>(c.b * w);
            total += w;
        }
    }
    return {static_cast<float>(sum.r / total), static_cast<float>(sum.g / total), static_cast<float>(sum.b / total)};
}

// Coverage of a pixel by the rounded square, from 4x4 samples, so the corners are smooth.
float coverage(int x, int y, int size)
{
    const double radius = size / 8.0;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4;
            const double py = y + (sy + 0.5) / 4;
            const double dx = std::max({radius - px, px - (size - radius), 0.0});
            const double dy = std::max({radius - py, py - (size - radius), 0.0});
            inside += dx * dx + dy * dy <= radius * radius;
        }
    }
    return inside / 16.0f;
}

bool writeIcon(const std::vector<Rgb>& crop, int size, const std::string& path)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(4 * size * size);
    const double step = static_cast<double>(cropSize) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgb c = sampleArea(crop, x * step, y * step, (x + 1) * step, (y + 1) * step);
            for (float v : {c.r, c.g, c.b, 255.0f * coverage(x, y, size)}) {
                rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
            }
        }
    }
    return stbi_write_png(path.c_str(), size, size, 4, rgba.data(), 4 * size) != 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIRECTORY SIZE...\n", argv[0]);
        return 1;
    }
    const std::vector<Rgb> crop = renderCrop();
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 1 || size > maxIconSize) {
            std::fprintf(stderr, "render_icons: size \"%s\" is not a number from 1 to %d\n", argv[i], maxIconSize);
            return 1;
        }
        const std::string path = std::string(argv[1]) + "/tessival-" + argv[i] + ".png";
        if (!writeIcon(crop, static_cast<int>(size), path)) {
            std::fprintf(stderr, "render_icons: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
