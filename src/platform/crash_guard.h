// crash_guard.h: a crash inside a call into the game module survived, for a host that reloads
// its module (--watch only; without it a crash stays a crash).
//
// Once armed, guardedCall runs a call so that a crash in it on this thread (an invalid memory
// access, a bus error, an arithmetic fault, an illegal instruction, an abort) returns to
// guardedCall instead of ending the process. What the call was doing is abandoned halfway:
// the module that crashed must never be called again, and whatever it held (its own locks,
// memory, a lock of the C library it was inside) stays as it was. The host limits the damage
// by dropping that version without calling its shutdown or unloading it, and by stopping its
// sound. A crash on another thread (the audio callback's) is not caught and ends the process
// as before. One file per system: crash_guard_linux.cpp (sigsetjmp and siglongjmp, with the
// handler on a stack of its own so that a stack overflow is caught too),
// crash_guard_windows.cpp (a vectored exception handler, and a SIGABRT handler for abort).
#ifndef TESSIVAL_CRASH_GUARD_H
#define TESSIVAL_CRASH_GUARD_H

#include <string>

// Installs the handlers, for the calling thread; later calls do nothing.
void armCrashGuard();

// Runs call(context). True when it returned; false when it crashed, with crash saying how
// ("SIGSEGV, an invalid memory access"). Without armCrashGuard a crash is not caught. Not
// reentrant: call must not call guardedCall.
bool guardedCall(void (*call)(void*), void* context, std::string& crash);

#endif
