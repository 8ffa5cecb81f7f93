// fake_platform.cpp: recording platform layer for the unit tests; see fake_platform.h.
#include "fake_platform.h"

#include <algorithm>

#include <stdio.h>
#include <stdlib.h>

#include "call_log.h"
#include "fake_sdl.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window_system.h"

// Stands in for the platform layer by answering from the one FakePlatform that fakePlatform
// returns and by writing many of the calls to the shared call log. A test sets the fields, runs
// the code under test, then reads the log or the fields back. Time is kept in the SDL fake
// instead, so fakePlatformReset leaves the clock where it was.
const char* const moduleFileName = "tessival.so";

namespace {
int moduleHandle;
}

FakePlatform& fakePlatform()
{
    static FakePlatform state;
    return state;
}

void fakePlatformReset()
{
    fakePlatform() = FakePlatform();
}

bool secureModuleSearch(char**)
{
    logCall("secureModuleSearch()");
    return fakePlatform().searchSecured;
}

const char* windowSystemDrivers(bool sdl2)
{
    return sdl2 ? fakePlatform().sdl2Drivers : fakePlatform().classicDrivers;
}

std::string missingWindowSystem(bool)
{
    return fakePlatform().missingDisplay;
}

void setEnvironment(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

void* loadModule(const char* fileName)
{
    logCall(std::string("loadModule(") + fileName + ")");
    return fakePlatform().loadFails ? nullptr : &moduleHandle;
}

void* findSymbol(void*, const char* name)
{
    logCall(std::string("findSymbol(") + name + ")");
    if (std::string(name) == "GameStub_usage")
        return fakePlatform().usage;
    if (std::string(name) == "GameStub_useClock")
        return fakePlatform().useClock;
    if (std::string(name) == "GameStub_gamepad")
        return fakePlatform().gamepad;
    // A name not matched here gives null, as does a known one whose field the test left unset.
    return std::string(name) == "GameStub_create" ? fakePlatform().creator : nullptr;
}

std::string moduleFilePath(void*)
{
    return fakePlatform().modulePath;
}

void unloadModule(void*)
{
    logCall("unloadModule()");
}

const char* moduleError()
{
    return "fake loader reason";
}

void showMessageBox(const char* caption, const char* text, size_t length)
{
    // Taken by length, so text needs no terminator; the stored copy supplies one for the output
    // below.
    fakePlatform().boxText.assign(text, length);
    ++fakePlatform().boxes;
    logCall(std::string("showMessageBox(") + caption + "," + fakePlatform().boxText + ")");
    fprintf(stderr, "box %s: %s\n", caption, fakePlatform().boxText.c_str());
}

// The clock is SDL's tick count, so that the platform's sleeps and SDL_Delay move one time.
int64_t steadyMicroseconds()
{
    return int64_t(fakeSdl().ticks) * 1000;
}

namespace {
void sleepTo(const char* name, int64_t deadline)
{
    // The log carries the distance, not the deadline: at tick 1, a deadline of 2500 logs "(+1500)"
    // and one of 500 logs "(+-500)".
    const int64_t now = steadyMicroseconds();
    logCall(std::string(name) + "(+" + std::to_string(deadline - now) + ")");
    // Rounds up to a whole tick: 2500 becomes tick 3, as tick 2 would leave the clock 500
    // microseconds short. A past deadline never moves the clock back.
    if (deadline > now)
        fakeSdl().ticks = static_cast<Uint32>((deadline + 999) / 1000);
    if (fakeSdl().onDelay)
        fakeSdl().onDelay();
}
}  // namespace

void sleepUntil(int64_t deadline)
{
    sleepTo("sleepUntil", deadline);
}

void sleepUntilExactly(int64_t deadline)
{
    sleepTo("sleepUntilExactly", deadline);
}

void raiseTimerResolution()
{
    logCall("raiseTimerResolution()");
}

void restoreTimerResolution()
{
    logCall("restoreTimerResolution()");
}

bool readWindowPlace(WindowPlace& place)
{
    FakePlatform& fake = fakePlatform();
    if (fake.windowSizes.empty())
        return false;
    // With two sizes the reads use index 0, 1, 1 and so on. The empty check above keeps size() - 1
    // from wrapping round.
    const size_t read = std::min(fake.windowSizeReads++, fake.windowSizes.size() - 1);
    place.x = fake.placeX;
    place.y = fake.placeY;
    place.width = fake.windowSizes[read].first;
    place.height = fake.windowSizes[read].second;
    return true;
}

bool moveWindow(int x, int y)
{
    logCall("moveWindow(" + std::to_string(x) + "," + std::to_string(y) + ")");
    // Succeeds under the same condition as readWindowPlace, but leaves placeX and placeY as the
    // test set them.
    return !fakePlatform().windowSizes.empty();
}
