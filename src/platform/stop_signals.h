// stop_signals.h: what the host does when it is asked to stop by a signal.
//
// The stop signals are SIGINT, SIGTERM and, where the system has it, SIGHUP (the terminal was
// closed). The first one asks the frame loop to end as a closed window does, with the game's
// shutdown and status 0. A second one, while the process has not ended yet, ends it at once
// from the handler with the conventional status 128 + the signal's number: a game stuck inside
// tick never returns to the loop. A signal that was ignored when the host started stays
// ignored (nohup, a shell's background job). One file per system implements this.
#ifndef TESSIVAL_STOP_SIGNALS_H
#define TESSIVAL_STOP_SIGNALS_H

// Installs the handlers; later calls install them again, over whatever SDL put in their place.
void catchStopSignals();
// The number of the first stop signal received, or 0.
int stopSignal();
// Gives the stop signals back the handling they had before the first catchStopSignals.
void releaseStopSignals();

#endif
