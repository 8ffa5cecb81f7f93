// gl_window.h: a real OpenGL window for tests and benchmarks, on a private X server.
//
// Starts its own Xvfb on a free display (-displayfd, never a fixed number), points DISPLAY at
// it, and opens an SDL 1.2 OpenGL window with a current context through the real SDL and Mesa.
// Closing stops the server. It does not draw anything, and it knows nothing of the host's
// classes; one window per process at a time, as SDL 1.2 allows.
#ifndef TESSIVAL_GL_WINDOW_H
#define TESSIVAL_GL_WINDOW_H

#include <sys/types.h>

#include <string>

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Starts Xvfb and opens a double-buffered w x h OpenGL window, as the host asks for one.
    // Returns false with error set when either cannot be had; whatever was started is stopped.
    bool open(int w, int h);
    // Closes the window (SDL_Quit) and stops the server; safe to call when nothing is open.
    void close();

    std::string error;

private:
    bool startServer();
    void stopServer();

    pid_t serverPid = -1;
    bool videoStarted = false;
};

#endif
