// stand_in_main.cpp: the frame-path benchmarks with OpenGL going to the recording stand-in.
//
// Recording is switched off, so the upload rows measure the host's own CPU work alone. No
// window, no X server; SDL is used only for its software blit.
#include "bench/frame_rows.h"

#include "fake_gl.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    fakeGlRecording = false;
    fakeGlReset();
    benchmark::AddCustomContext("gl", "recording stand-in, recording off");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    addConvertContext();
    registerPeerRows();
    registerConvertRows();
    registerUploadRows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
