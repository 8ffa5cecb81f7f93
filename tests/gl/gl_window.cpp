// gl_window.cpp: private Xvfb plus an SDL 1.2 OpenGL window (see gl_window.h).
//
// Linux only: fork/exec of Xvfb, prctl so that the server dies with a crashed test. No drawing.
#include "gl_window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr int serverStartMs = 10000;
constexpr int serverAttempts = 3;

long long nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Runs in the forked child: Xvfb writes its display number to fd once it accepts clients.
[[noreturn]] void execServer(int fd)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int devNull = ::open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    std::string fdText = std::to_string(fd);
    execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
}

// Reads the display number, one line, within the deadline; empty if the pipe closed first.
std::string readDisplay(int fd)
{
    std::string digits;
    long long deadline = nowMs() + serverStartMs;
    for (;;) {
        long long left = deadline - nowMs();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            return std::string();
        char c = 0;
        if (read(fd, &c, 1) != 1)
            return std::string();
        if (c == '\n')
            return digits;
        digits += c;
    }
}

}  // namespace

GlWindow::~GlWindow()
{
    close();
}

bool GlWindow::startServer()
{
    int fds[2];
    if (pipe(fds) != 0) {
        error = "cannot create a pipe for Xvfb";
        return false;
    }
    serverPid = fork();
    if (serverPid == 0) {
        ::close(fds[0]);
        execServer(fds[1]);
    }
    ::close(fds[1]);
    std::string display = serverPid > 0 ? readDisplay(fds[0]) : std::string();
    ::close(fds[0]);
    if (display.empty()) {
        int status = 0;
        bool exited = serverPid > 0 && waitpid(serverPid, &status, WNOHANG) == serverPid;
        error = exited && WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "Xvfb cannot be run (is the xvfb package installed?)"
                    : "Xvfb did not report a display within 10 s";
        stopServer();
        return false;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
}

void GlWindow::stopServer()
{
    if (serverPid <= 0)
        return;
    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
    serverPid = -1;
}

bool GlWindow::open(int w, int h)
{
    // llvmpipe would otherwise start a thread per core; keep a caller's own choice.
    setenv("LP_NUM_THREADS", "2", 0);
    // Without X, classic SDL falls back to a text-mode driver; fail plainly instead.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // Another test run on the machine can start its Xvfb on the display ours reported (seen
    // once in a full run beside others' tests: SDL could not open it); a new server gets
    // another number, so a few attempts, each bounded by the server's start deadline.
    for (int attempt = 0; !videoStarted && attempt < serverAttempts; ++attempt) {
        if (!startServer())
            return false;
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            videoStarted = true;
            error.clear();
        } else {
            error = std::string("SDL_Init failed: ") + SDL_GetError();
            close();
        }
    }
    if (!videoStarted)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(w, h, 0, SDL_OPENGL) == nullptr || glGetString(GL_VERSION) == nullptr) {
        error = std::string("no OpenGL window: ") + SDL_GetError();
        close();
        return false;
    }
    return true;
}

void GlWindow::close()
{
    if (videoStarted)
        SDL_Quit();
    videoStarted = false;
    stopServer();
}
