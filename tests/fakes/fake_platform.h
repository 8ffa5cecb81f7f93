// fake_platform.h: a stand-in for the platform layer, with an in-process game module.
//
// loadModule succeeds unless told not to and hands out a dummy handle; findSymbol returns the
// creator the test set. setEnvironment changes the test process's real environment. The
// message box is logged and also written to standard error, so a test of the whole process (a
// death test) can see it. The steady clock is SDL's tick count (fake_sdl.h); each sleep is
// logged with how far ahead it reaches, moves that clock to its deadline and then runs
// fakeSdl().onDelay, as SDL_Delay does.
#ifndef TESSIVAL_FAKE_PLATFORM_H
#define TESSIVAL_FAKE_PLATFORM_H

#include <string>
#include <utility>
#include <vector>

struct FakePlatform {
    bool loadFails = false;
    void* creator = nullptr;   // what findSymbol("GameStub_create") returns
    void* usage = nullptr;     // what findSymbol("GameStub_usage") returns
    void* useClock = nullptr;  // what findSymbol("GameStub_useClock") returns
    void* gamepad = nullptr;   // what findSymbol("GameStub_gamepad") returns
    std::string boxText;       // the text of the last message box
    std::string modulePath;    // what moduleFilePath returns
    int boxes = 0;
    bool searchSecured = true;                // what secureModuleSearch returns
    const char* classicDrivers = "x11";       // windowSystemDrivers(false)
    const char* sdl2Drivers = "x11,wayland";  // windowSystemDrivers(true)
    std::string missingDisplay;               // what missingWindowSystem returns
    // The window sizes readWindowPlace reports, one a call, the last one from then on; none
    // known (false) when empty.
    std::vector<std::pair<int, int>> windowSizes;
    size_t windowSizeReads = 0;
    int placeX = 0, placeY = 0;
};

FakePlatform& fakePlatform();
void fakePlatformReset();

#endif
