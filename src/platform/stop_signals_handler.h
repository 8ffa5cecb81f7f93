// stop_signals_handler.h: the part of the stop signals' handling that every system shares,
// for the per-system files that install it (stop_signals_linux.cpp, stop_signals_windows.cpp).
#ifndef TESSIVAL_STOP_SIGNALS_HANDLER_H
#define TESSIVAL_STOP_SIGNALS_HANDLER_H

#include <signal.h>

#include "platform/stop_signals.h"

// Called from the handler, so async-signal-safe: the first stop signal is noted for
// stopSignal(); another one ends the process at once with status 128 + its number.
void answerStopSignal(int number);

#endif
