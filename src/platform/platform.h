// platform.h: the few services the host takes from the operating system itself.
//
// Loading the game module, finding its creator, unloading it, and showing the one message box
// the host ever shows; the environment the host and SDL start in. Everything else (window, GL
// context, input, audio, timing) comes from SDL. One file per system implements this: platform_linux.cpp,
// platform_windows.cpp.
#ifndef TESSIVAL_PLATFORM_H
#define TESSIVAL_PLATFORM_H

#include <stddef.h>

#include <string>

// The game module's file name on this system, looked up by the system's own module search.
extern const char* const moduleFileName;

// Makes the module search safe before anything else runs. Returns true when there was nothing
// to do; on Linux, where the loader's search path cannot be changed once the process runs, it
// otherwise starts the host again in its place, and returns false (moduleError() says why)
// only when it could not.
bool secureModuleSearch(char** argv);

// Returns the loaded module, or null; moduleError() then says why.
void* loadModule(const char* fileName);
// Returns the address of an exported function, or null; moduleError() then says why.
void* findSymbol(void* module, const char* name);
void unloadModule(void* module);
// The file a loaded module was read from, as a UTF-8 path; empty when the system cannot say.
std::string moduleFilePath(void* module);
// The loader's reason for the last failure of loadModule or findSymbol.
const char* moduleError();

// The SDL_VIDEODRIVER value that keeps SDL to this system's window systems: sdl2 says whether
// SDL 2 runs behind the SDL 1.2 interface (sdl12-compat), which takes a list of names. Null
// where SDL's own choice is right.
const char* windowSystemDrivers(bool sdl2);
// When SDL could start none of those window systems: which display it looked for, as the
// environment names it ("DISPLAY is not set"); empty where the system has no such names.
std::string missingWindowSystem(bool sdl2);
// Sets an environment variable of the process, or removes it when value is null.
void setEnvironment(const char* name, const char* value);

// A modal message box with an error mark and one OK button; returns once it is dismissed.
// text holds length bytes and need not be NUL-terminated. It goes to standard error too, as
// "caption: text".
void showMessageBox(const char* caption, const char* text, size_t length);

#endif
