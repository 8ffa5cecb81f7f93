// crash_guard_windows.cpp: the crash guard on Windows: a vectored exception handler, and a
// SIGABRT handler for abort, that jump back to the guarded call.
//
// GCC's __builtin_setjmp and __builtin_longjmp restore the registers and the stack and jump,
// with no unwinding of the frames in between: the C runtime's longjmp on 64-bit Windows
// unwinds through them, which cannot be done from inside an exception's dispatch. A stack
// overflow is not caught: the handler would need the stack that is gone.
#include "platform/crash_guard.h"

#include <windows.h>

#include <signal.h>
#include <stdio.h>

namespace {

bool armed = false;
DWORD guardThread = 0;
void* recovery[5];
volatile LONG guarding = 0;
DWORD caughtCode = 0;

struct Known {
    DWORD code;
    const char* text;
};
constexpr Known knownCrashes[] = {
    {EXCEPTION_ACCESS_VIOLATION, "an access violation"},
    {EXCEPTION_IN_PAGE_ERROR, "an in-page error"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "an illegal instruction"},
    {EXCEPTION_PRIV_INSTRUCTION, "a privileged instruction"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "an integer division by zero"},
    {EXCEPTION_INT_OVERFLOW, "an integer overflow"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "a floating-point division by zero"},
    {EXCEPTION_FLT_INVALID_OPERATION, "an invalid floating-point operation"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "an array bounds fault"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "a misaligned access"},
};
constexpr DWORD abortCode = 0xE0000003;  // not a system code: abort() came through SIGABRT

bool isCrash(DWORD code)
{
    for (const Known& known : knownCrashes)
        if (known.code == code)
            return true;
    return false;
}

__attribute__((noinline)) void jumpBack()
{
    __builtin_longjmp(recovery, 1);
}

LONG CALLBACK onException(EXCEPTION_POINTERS* exception)
{
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (!guarding || GetCurrentThreadId() != guardThread || !isCrash(code))
        return EXCEPTION_CONTINUE_SEARCH;
    guarding = 0;
    caughtCode = code;
    jumpBack();
    return EXCEPTION_CONTINUE_SEARCH;
}

void onAbort(int)
{
    if (guarding && GetCurrentThreadId() == guardThread) {
        guarding = 0;
        caughtCode = abortCode;
        // The C runtime resets the handler before calling it.
        signal(SIGABRT, onAbort);
        jumpBack();
    }
}

std::string describe(DWORD code)
{
    if (code == abortCode)
        return "SIGABRT, an abort";
    char text[160];
    for (const Known& known : knownCrashes)
        if (known.code == code) {
            snprintf(text, sizeof text, "exception 0x%08lX, %s", static_cast<unsigned long>(code), known.text);
            return text;
        }
    snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
    return text;
}

// The builtin's frame must stay alive while the guarded call runs, so it lives in its own
// function that makes the call.
__attribute__((noinline)) bool runGuarded(void (*call)(void*), void* context)
{
    if (__builtin_setjmp(recovery) != 0)
        return false;
    guarding = 1;
    call(context);
    guarding = 0;
    return true;
}

}  // namespace

void armCrashGuard()
{
    if (armed)
        return;
    armed = true;
    guardThread = GetCurrentThreadId();
    AddVectoredExceptionHandler(1, onException);
    signal(SIGABRT, onAbort);
}

bool guardedCall(void (*call)(void*), void* context, std::string& crash)
{
    if (!armed) {
        call(context);
        return true;
    }
    if (runGuarded(call, context))
        return true;
    crash = describe(caughtCode);
    return false;
}
