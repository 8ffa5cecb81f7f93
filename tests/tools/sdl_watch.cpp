// sdl_watch.cpp: a preloaded library that records some of the host's calls into SDL, for the
// end-to-end tests of the frame pacing.
//
// Preloaded before SDL (classic or sdl12-compat), it stands in front of SDL_GL_SwapBuffers,
// SDL_GL_SetAttribute, SDL_GL_GetAttribute and SDL_SetVideoMode, hands each call on to SDL
// unchanged and appends one line per call to the file $SDL_WATCH_LOG:
//   swap <CLOCK_MONOTONIC nanoseconds>
//   set <attribute> <value> <SDL's result>
//   get <attribute> <value SDL reported> <SDL's result>
//   mode <width> <height> <flags>
// So a test sees how often the real binary swaps and what SDL itself answers about swap
// control, without any change to the host. It changes no behaviour of SDL's.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace {

void note(const char* format, long long a, long long b = 0, long long c = 0)
{
    static int file = -2;
    if (file == -2) {
        const char* path = getenv("SDL_WATCH_LOG");
        file = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    if (file < 0)
        return;
    char line[128];
    const int length = snprintf(line, sizeof line, format, a, b, c);
    if (length > 0 && write(file, line, static_cast<size_t>(length)) < 0)
        return;
}

template <typename Function>
Function next(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (!found) {
        fprintf(stderr, "sdl_watch: no %s after this library\n", name);
        abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

// SDL's own declarations use an enum for the attribute, passed as an int.
extern "C" {

void SDL_GL_SwapBuffers(void)
{
    static auto real = next<void (*)()>("SDL_GL_SwapBuffers");
    real();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    note("swap %lld\n", static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec);
}

int SDL_GL_SetAttribute(int attribute, int value)
{
    static auto real = next<int (*)(int, int)>("SDL_GL_SetAttribute");
    const int result = real(attribute, value);
    note("set %lld %lld %lld\n", attribute, value, result);
    return result;
}

int SDL_GL_GetAttribute(int attribute, int* value)
{
    static auto real = next<int (*)(int, int*)>("SDL_GL_GetAttribute");
    const int result = real(attribute, value);
    note("get %lld %lld %lld\n", attribute, value ? *value : -1, result);
    return result;
}

void* SDL_SetVideoMode(int width, int height, int bits, unsigned flags)
{
    static auto real = next<void* (*)(int, int, int, unsigned)>("SDL_SetVideoMode");
    note("mode %lld %lld %lld\n", width, height, flags);
    return real(width, height, bits, flags);
}
}
