// The Windows stop-signal handling, built on Linux against a stand-in of the Windows C
// runtime's signal(): the runtime puts a signal back to its default action (ending the process
// with status 3) before it calls the handler, so a handler that did not install itself again
// would let a second Ctrl+C end the game with status 3 instead of at once with 128 + SIGINT.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/stop_signals.h"

typedef void (*CrtHandler)(int);

namespace {

CrtHandler installed[NSIG];

// What the runtime does when the signal arrives.
void crtRaise(int number)
{
    const CrtHandler handler = installed[number];
    if (handler == SIG_IGN)
        return;
    if (handler == SIG_DFL)
        _exit(3);
    installed[number] = SIG_DFL;
    handler(number);
}

}  // namespace

CrtHandler crtSignal(int number, CrtHandler handler)
{
    const CrtHandler previous = installed[number];
    installed[number] = handler;
    return previous;
}

namespace {

TEST(WindowsStopSignals, FirstAsksTheLoopToEndAndASecondEndsAtOnceEachTime)
{
    for (int number : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                catchStopSignals();
                crtRaise(number);
                fprintf(stderr, "first %d\n", stopSignal());
                crtRaise(number);
                fprintf(stderr, "not ended\n");
                exit(0);
            },
            ::testing::ExitedWithCode(128 + number), "^first " + std::to_string(number) + "\n$")
            << number;
    }
}

TEST(WindowsStopSignals, IgnoredStaysIgnoredAndReleaseGivesBackWhatWasThere)
{
    installed[SIGINT] = SIG_IGN;
    installed[SIGTERM] = SIG_DFL;
    catchStopSignals();
    catchStopSignals();
    crtRaise(SIGINT);
    EXPECT_EQ(stopSignal(), 0);
    EXPECT_NE(installed[SIGTERM], SIG_DFL);
    releaseStopSignals();
    EXPECT_EQ(installed[SIGINT], SIG_IGN);
    EXPECT_EQ(installed[SIGTERM], SIG_DFL);
}

}  // namespace
