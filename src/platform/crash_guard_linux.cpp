// crash_guard_linux.cpp: the crash guard on Linux: a signal handler that jumps back to the
// guarded call with siglongjmp.
//
// The handler runs on an alternate stack, so that a game overflowing the main thread's stack
// is caught as well. A signal arriving outside a guarded call, or on another thread, gets the
// default action, as if there were no handler: a fault happens again on return and ends the
// process as it would have, with its core dump.
#include "platform/crash_guard.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t handlerStackSize = 256 * 1024;

bool armed = false;
// The handler's stack, kept here so that it is plainly still in use (and no leak checker
// takes it for lost): the handler may need it until the process ends.
void* handlerStack = nullptr;
pthread_t guardThread;
sigjmp_buf recovery;
volatile sig_atomic_t guarding = 0;

void onCrash(int signal, siginfo_t*, void*)
{
    if (guarding && pthread_equal(pthread_self(), guardThread)) {
        guarding = 0;
        siglongjmp(recovery, signal);
    }
    struct sigaction fallback;
    memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    // An abort (or a signal sent by another process) does not happen again by itself.
    if (signal == SIGABRT || signal == SIGFPE || signal == SIGILL)
        raise(signal);
}

std::string describe(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV, an invalid memory access";
    case SIGBUS: return "SIGBUS, a bus error";
    case SIGFPE: return "SIGFPE, an arithmetic fault";
    case SIGILL: return "SIGILL, an illegal instruction";
    case SIGABRT: return "SIGABRT, an abort";
    }
    return "signal " + std::to_string(signal);
}

}  // namespace

void armCrashGuard()
{
    if (armed)
        return;
    armed = true;
    guardThread = pthread_self();
    stack_t stack;
    memset(&stack, 0, sizeof stack);
    handlerStack = malloc(handlerStackSize);
    stack.ss_sp = handlerStack;
    stack.ss_size = handlerStackSize;
    if (stack.ss_sp)
        sigaltstack(&stack, nullptr);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : crashSignals)
        sigaction(signal, &action, nullptr);
}

bool guardedCall(void (*call)(void*), void* context, std::string& crash)
{
    if (!armed) {
        call(context);
        return true;
    }
    // Saves the signal mask too, so that the signal blocked during its handler is unblocked
    // again when the handler jumps back here.
    const int caught = sigsetjmp(recovery, 1);
    if (caught != 0) {
        crash = describe(caught);
        return false;
    }
    guarding = 1;
    call(context);
    guarding = 0;
    return true;
}
