// gl_bench_main.cpp: the start and end of a real-OpenGL benchmark binary (see gl_bench_main.h).
#include "bench/gl_bench_main.h"

#include "gl/gl_window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

// Carries a benchmark binary from its flags to its exit status, holding the window in a local so
// that the GL context outlasts every row registerRows adds.
int runWithGlWindow(int argc, char** argv, const char* what, void (*registerRows)())
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever follows the program
    // name is unknown.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GlWindow window;
    if (!window.open(640, 480)) {
        fprintf(stderr, "%s skipped: %s\n", what, window.error.c_str());
        return 0;
    }
    // Must come after open: without a current context glGetString gives null.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* threads = getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("gl", renderer ? renderer : "unknown");
    benchmark::AddCustomContext("LP_NUM_THREADS", threads ? threads : "unset");
    registerRows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
