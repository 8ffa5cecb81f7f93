// stop_signals_web.cpp: a page receives no signals; closing the tab ends everything with it,
// so there is nothing to catch and nothing to give back.
#include "platform/stop_signals.h"

void catchStopSignals() {}

void releaseStopSignals() {}
