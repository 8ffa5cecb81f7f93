// mesa_main.cpp: the frame-path upload benchmarks with real OpenGL (Mesa) in an SDL window.
//
// SDL's blit and the floors run here too, so that every ratio compares rows of one run.
#include "bench/frame_rows.h"
#include "bench/gl_bench_main.h"

int main(int argc, char** argv)
{
    return runWithGlWindow(argc, argv, "real-GL benchmarks", [] {
        addConvertContext();
        registerPeerRows();
        registerUploadRows();
    });
}
