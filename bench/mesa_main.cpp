// mesa_main.cpp: the frame-path upload benchmarks with real OpenGL (Mesa) in an SDL window.
//
// Starts its own Xvfb and opens a window with a current context before any row runs; where
// that cannot be had it says why and runs nothing. SDL's blit and the floors run here too, so
// that every ratio compares rows of one run.
#include "bench/frame_rows.h"

#include "gl/gl_window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GlWindow window;
    if (!window.open(640, 480)) {
        fprintf(stderr, "real-GL benchmarks skipped: %s\n", window.error.c_str());
        return 0;
    }
    benchmark::AddCustomContext("gl", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::AddCustomContext("LP_NUM_THREADS", getenv("LP_NUM_THREADS"));
    addConvertContext();
    registerPeerRows();
    registerUploadRows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
