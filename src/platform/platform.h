// platform.h: the few services the host takes from the operating system itself.
//
// Loading the game module, finding its creator, unloading it, and showing the one message box
// the host ever shows. Everything else (window, GL context, input, audio, timing) comes from
// SDL. One file per system implements this: platform_linux.cpp, platform_windows.cpp.
#ifndef TESSIVAL_PLATFORM_H
#define TESSIVAL_PLATFORM_H

#include <stddef.h>

// The game module's file name on this system, looked up by the system's own module search.
extern const char* const moduleFileName;

// Returns the loaded module, or null; moduleError() then says why.
void* loadModule(const char* fileName);
// Returns the address of an exported function, or null; moduleError() then says why.
void* findSymbol(void* module, const char* name);
void unloadModule(void* module);
// The loader's reason for the last failure of loadModule or findSymbol.
const char* moduleError();

// A modal message box with an error mark and one OK button; returns once it is dismissed.
// text holds length bytes and need not be NUL-terminated.
void showMessageBox(const char* caption, const char* text, size_t length);

#endif
