// The stop signals' handlers with real signals, each case in a process of its own: what is
// ignored stays ignored, the others wait while one is handled, and the handlers found before
// are given back. (The first and second
// signal during a run are in host_main_test.)
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "platform/stop_signals_handler.h"

namespace {

void previousHandler(int) {}

void (*handlerOf(int number))(int)
{
    struct sigaction action;
    sigaction(number, nullptr, &action);
    return action.sa_handler;
}

TEST(StopSignals, SignalIgnoredAtStartStaysIgnored)
{
    EXPECT_EXIT(
        {
            signal(SIGHUP, SIG_IGN);
            catchStopSignals();
            catchStopSignals();  // again, as after SDL_Init
            raise(SIGHUP);
            raise(SIGHUP);
            fprintf(stderr, "still here, stop signal %d\n", stopSignal());
            exit(0);
        },
        ::testing::ExitedWithCode(0), "^still here, stop signal 0\n$");
}

// Which stop signals are not blocked while another one's handler runs, after the handlers are
// installed and again after something put them back with signal() (which leaves an empty mask).
std::string unblockedStopSignals()
{
    const int numbers[] = {SIGINT, SIGTERM, SIGHUP};
    std::string unblocked;
    for (int round = 0; round < 2; ++round) {
        catchStopSignals();
        for (int handled : numbers) {
            struct sigaction action;
            sigaction(handled, nullptr, &action);
            for (int other : numbers)
                if (!sigismember(&action.sa_mask, other))
                    unblocked += " " + std::to_string(other) + " in " + std::to_string(handled);
            signal(handled, answerStopSignal);  // as classic SDL does in SDL_Init
        }
    }
    return unblocked;
}

TEST(StopSignals, OtherStopSignalsWaitWhileOneIsHandled)
{
    // Otherwise a SIGTERM landing inside the SIGINT handler would pass as a first signal too,
    // and two stop signals would not end the process at once.
    EXPECT_EXIT(
        {
            fprintf(stderr, "unblocked:%s\n", unblockedStopSignals().c_str());
            exit(0);
        },
        ::testing::ExitedWithCode(0), "^unblocked:\n$");
}

TEST(StopSignals, ReleaseGivesBackTheHandlersFoundFirst)
{
    EXPECT_EXIT(
        {
            signal(SIGTERM, previousHandler);
            signal(SIGINT, SIG_DFL);
            catchStopSignals();
            signal(SIGTERM, SIG_DFL);  // as SDL might, in between
            catchStopSignals();
            releaseStopSignals();
            fprintf(stderr, "%s %s\n", handlerOf(SIGTERM) == previousHandler ? "previous" : "other",
                    handlerOf(SIGINT) == SIG_DFL ? "default" : "other");
            exit(0);
        },
        ::testing::ExitedWithCode(0), "^previous default\n$");
}

}  // namespace
