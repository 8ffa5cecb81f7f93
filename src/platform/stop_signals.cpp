// stop_signals.cpp: what a stop signal does, the same on every system; the per-system files
// install the handler.
#include "platform/stop_signals_handler.h"

#include <stdlib.h>

namespace {
volatile sig_atomic_t firstSignal = 0;
}

void answerStopSignal(int number)
{
    // _Exit: the C library's exit that runs no handlers, async-signal-safe.
    if (firstSignal != 0)
        _Exit(128 + number);
    firstSignal = number;
}

int stopSignal()
{
    return firstSignal;
}
