// gl_bench_main.h: the start and end of a benchmark binary that measures with real OpenGL.
//
// One window on a private Xvfb (tests/gl/gl_window.h) holds the context every row draws or
// uploads in. It registers no row itself.
#ifndef TESSIVAL_BENCH_GL_BENCH_MAIN_H
#define TESSIVAL_BENCH_GL_BENCH_MAIN_H

// Takes Google Benchmark's flags (1 for a flag it does not know), opens a 640x480 window with
// a current context, records the renderer and LP_NUM_THREADS in the run's context, then
// registers the rows with registerRows and runs them; returns the exit status. Where no
// window can be had it says so on standard error, naming the binary by what, and runs
// nothing: a machine without an X server measures the rest.
int runWithGlWindow(int argc, char** argv, const char* what, void (*registerRows)());

#endif
