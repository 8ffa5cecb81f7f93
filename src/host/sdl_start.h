// sdl_start.h: SDL's video and audio started, with the true reason when video cannot be had.
//
// When the user names no video driver, SDL is kept to the system's window systems, so that it
// never falls back to drawing into the terminal or to an offscreen window nobody sees. Audio is
// not judged here: whether sound matters is known only once the game offers a callback, and
// the audio bridge reports its own failure.
#ifndef TESSIVAL_SDL_START_H
#define TESSIVAL_SDL_START_H

#include <string>

#include "SDL.h"

// sdl12-compat, which runs SDL 2 behind the SDL 1.2 interface, reports 1.2.50 and later.
bool runsSdl2Behind(const SDL_version& linked);

// Starts SDL's video and, when it can, its audio. Empty when video runs; otherwise the line
// (after "tessival: ") that names what failed and SDL's reason.
std::string startSdl();

#endif
