// crt_signal.h: forced into the Windows stop-signal code when it is built on Linux for its
// test, so that its signal() calls go to the stand-in of the Windows C runtime's signal()
// (crt_signal_test.cpp), which resets a handler to the default before it calls it.
#ifndef TESSIVAL_CRT_SIGNAL_H
#define TESSIVAL_CRT_SIGNAL_H

#include <signal.h>

typedef void (*CrtHandler)(int);
CrtHandler crtSignal(int number, CrtHandler handler);
#define signal crtSignal

#endif
