// picture_filter_bench.cpp: the draw cost per frame of each picture filter on real OpenGL.
//
// Mesa in an SDL window on a private Xvfb (tests/gl/gl_window.h). One row per filter and
// window size: a 320x200 frame is uploaded once, then each iteration clears the window, draws
// the picture over all of it and waits for the GL to finish (glFinish), so the time is the
// drawing's own, without the buffer swap that every filter shares. The "changing" rows upload
// one of two different frames before each draw, as a game's frame changes: a filter that did
// its work only when the frame changed would look cheaper than it is without them.
#include "bench/gl_bench_main.h"
#include "render/screen.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int frameW = 320, frameH = 200;

struct FilterRow {
    const char* name;
    FilterMode filter;
};
constexpr FilterRow filters[] = {
    {"linear", FilterMode::linear}, {"nearest", FilterMode::nearest}, {"sharp", FilterMode::sharp}};

struct WindowSize {
    int w, h;
};
constexpr WindowSize sizes[] = {{640, 480}, {1920, 1080}};

void drawRow(benchmark::State& state, FilterMode filter, WindowSize size, bool changing)
{
    if (SDL_SetVideoMode(size.w, size.h, 0, SDL_OPENGL) == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // Mesa takes the drawable's new size at a buffer swap.
    SDL_GL_SwapBuffers();
    std::vector<uint8_t> frame(size_t(frameW) * frameH), other(frame.size()), palette(768);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = uint8_t((i % frameW) / 8 + (i / frameW) / 8 * 40);
        other[i] = uint8_t(frame[i] + 1);
    }
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t((i * 37) % 64);
    // Drawn by the host's own screen, projection and clear included: they cost next to
    // nothing beside the picture.
    Screen screen;
    screen.probe();
    screen.frame.setPalette(palette.data());
    screen.frame.upload(frame.data(), frameW, frameH);
    const Geometry whole = makeGeometry(ScaleMode::stretch, {size.w, size.h}, {frameW, frameH}, {size.w, size.h});
    bool second = false;
    for (auto _ : state) {
        if (changing) {
            second = !second;
            screen.frame.upload(second ? other.data() : frame.data(), frameW, frameH);
        }
        screen.draw(whole, filter, false);
        glFinish();
    }
    // The far corner must show the picture: a window larger than the X screen may be cut
    // down to it, and a smaller picture would be measured under the larger one's name.
    GLubyte corner[4] = {};
    glReadPixels(size.w - 1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("a GL error was raised");
    else if (corner[0] == 0 && corner[1] == 0 && corner[2] == 0)
        state.SkipWithError("the window's far corner is not drawn: the window is smaller than asked");
    screen.release();
}

}  // namespace

void registerFilterRows()
{
    for (const WindowSize& size : sizes) {
        for (bool changing : {false, true}) {
            for (const FilterRow& row : filters) {
                const std::string name = std::string("draw_") + row.name + (changing ? "_changing" : "") + "/" +
                                         std::to_string(size.w) + "x" + std::to_string(size.h);
                benchmark::RegisterBenchmark(name.c_str(), drawRow, row.filter, size, changing)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

int main(int argc, char** argv)
{
    return runWithGlWindow(argc, argv, "picture filter benchmarks", registerFilterRows);
}
