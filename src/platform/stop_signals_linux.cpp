// stop_signals_linux.cpp: the stop signals on Linux, with sigaction.
//
// SDL installs handlers of its own for SIGINT and SIGTERM inside SDL_Init, but only where it
// finds the default action, and it turns them into a quit event that a loop stuck in game code
// never reads. These handlers come first, so SDL leaves them in place, and are installed again
// after SDL_Init because classic SDL puts them back with signal(), which drops the mask below.
#include "platform/stop_signals_handler.h"

#include <stddef.h>

namespace {

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool saved = false;
struct sigaction original[sizeof stopSignals / sizeof stopSignals[0]];

bool wasIgnored(size_t i)
{
    return !(original[i].sa_flags & SA_SIGINFO) && original[i].sa_handler == SIG_IGN;
}

}  // namespace

void catchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = answerStopSignal;
    // The other stop signals wait while the handler runs, so two cannot both pass as the first.
    sigemptyset(&action.sa_mask);
    for (int number : stopSignals)
        sigaddset(&action.sa_mask, number);
    // SA_RESTART: SDL's and the game's blocking calls go on as if nothing had happened.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof stopSignals / sizeof stopSignals[0]; ++i) {
        if (!saved)
            sigaction(stopSignals[i], nullptr, &original[i]);
        if (!wasIgnored(i))
            sigaction(stopSignals[i], &action, nullptr);
    }
    saved = true;
}

void releaseStopSignals()
{
    if (!saved)
        return;
    for (size_t i = 0; i < sizeof stopSignals / sizeof stopSignals[0]; ++i)
        sigaction(stopSignals[i], &original[i], nullptr);
    saved = false;
}
