// sdl_start.cpp: SDL's start-up with the video driver limit and a reason for a video failure.
#include "host/sdl_start.h"

#include <stdlib.h>

#include "platform/platform.h"

bool runsSdl2Behind(const SDL_version& linked)
{
    return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(1, 2, 50);
}

std::string startSdl()
{
    const char* named = getenv("SDL_VIDEODRIVER");
    const bool wasSet = named != nullptr;
    const std::string chosen = wasSet ? named : "";
    const char* limit = chosen.empty() ? windowSystemDrivers(runsSdl2Behind(*SDL_Linked_Version())) : nullptr;
    if (limit)
        setEnvironment("SDL_VIDEODRIVER", limit);

    std::string failure;
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        // sdl12-compat fails as a whole when there is no audio device, yet still records both
        // subsystems as started, so a bare retry would do nothing. Clear the record, then start
        // video alone: sound is optional, the window is not. A failure now is video's own, with
        // its own reason; the audio bridge meets the audio's when it opens the device.
        SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_VIDEO);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            const std::string reason = SDL_GetError();
            const std::string missing = limit ? missingWindowSystem(runsSdl2Behind(*SDL_Linked_Version())) : "";
            if (limit && !missing.empty())
                failure = "no display to open the window on: " + missing + " (" + reason + ")";
            else if (limit)
                failure = "no display to open the window on: " + reason;
            else if (!chosen.empty())
                failure = "cannot start the video driver SDL_VIDEODRIVER=" + chosen + ": " + reason;
            else
                failure = "cannot start SDL's video: " + reason;
        }
    }
    // SDL has read it; the game and anything it starts see the user's environment unchanged.
    if (limit)
        setEnvironment("SDL_VIDEODRIVER", wasSet ? chosen.c_str() : nullptr);
    return failure;
}
