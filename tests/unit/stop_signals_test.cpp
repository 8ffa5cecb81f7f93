// The stop signals' handlers with real signals, each case in a process of its own: what is
// ignored stays ignored, and the handlers found before are given back. (The first and second
// signal during a run are in host_main_test.)
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/stop_signals.h"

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
