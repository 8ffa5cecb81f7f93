// stop_signals_windows.cpp: the stop signals on Windows, where the C runtime knows SIGINT
// (Ctrl+C in a console) and SIGTERM, has no SIGHUP, and has signal() but no sigaction.
//
// The runtime sets a signal back to its default action before it calls the handler, so the
// handler installs itself again first.
#include "platform/stop_signals_handler.h"

#include <stddef.h>

namespace {

typedef void (*Handler)(int);

constexpr int stopSignals[] = {SIGINT, SIGTERM};

bool saved = false;
Handler original[sizeof stopSignals / sizeof stopSignals[0]];

void onStopSignal(int number)
{
    signal(number, onStopSignal);
    answerStopSignal(number);
}

}  // namespace

void catchStopSignals()
{
    for (size_t i = 0; i < sizeof stopSignals / sizeof stopSignals[0]; ++i) {
        Handler previous = signal(stopSignals[i], onStopSignal);
        if (!saved)
            original[i] = previous;
        if (original[i] == SIG_IGN)
            signal(stopSignals[i], SIG_IGN);
    }
    saved = true;
}

void releaseStopSignals()
{
    if (!saved)
        return;
    for (size_t i = 0; i < sizeof stopSignals / sizeof stopSignals[0]; ++i)
        signal(stopSignals[i], original[i]);
    saved = false;
}
