// gamepad.h: a game pad through SDL 1.2's joystick API, as pointer motion and input codes.
//
// The left stick (axes 0 and 1) and the d-pad (hat 0) move the game's pointer in game
// pixels, integrated over real time; buttons, and axes mapped to a code, give the game's
// input codes, press and release. SDL 1.2 has no device events and says nothing when a pad
// is unplugged, on either implementation, so the joystick subsystem is started again at most
// every 2 s: that finds a pad plugged in, and tells whether the open one is still there. A
// pad that goes releases every code it held. Everything the pad knows is in one Gamepad;
// the functions below are all there is.
#ifndef TESSIVAL_GAMEPAD_H
#define TESSIVAL_GAMEPAD_H

#include <stdint.h>

#include <string>

#include "SDL.h"

#include "host/pad_settings.h"
#include "render/geometry.h"
#include "tessival/game_stub.h"

// How often the subsystem is started again, at most.
constexpr uint32_t padScanPeriodMs = 2000;
// A longer gap between two frames (a window drag, a stop in a debugger) moves the pointer as
// this one would, so that it does not jump across the frame.
constexpr uint32_t padLongestStepMs = 250;
constexpr int padCodeCount = 7;

// The module's optional GameStub_gamepad export, or null.
typedef GameStubGamepadFn PadNotice;

struct Gamepad {
    PadSettings settings;
    PadNotice notice = nullptr;
    bool started = false;  // the joystick subsystem, by padStart
    SDL_Joystick* joystick = nullptr;
    int index = -1;    // SDL's number of the open pad
    std::string name;  // SDL's name of it: another pad at the same number is a new pad
    uint32_t lastScan = 0;
    // What the open pad reports.
    int16_t axes[maxPadAxes] = {};
    int16_t axisRest[maxPadAxes] = {};  // where a mapped axis rests: -32768 for a trigger, else 0
    bool axisSeen[maxPadAxes] = {};
    bool axisDown[maxPadAxes] = {};
    bool buttonDown[maxPadButtons] = {};
    uint8_t hat = SDL_HAT_CENTERED;
    int holders[padCodeCount] = {};  // buttons and axes holding each code
    // The pointer, in game pixels; x in [0, frame width), y in [0, frame height).
    double x = -1, y = -1;  // negative until placed in the frame's centre
    Point sent{-1, -1};     // the last position the game was given
    uint32_t lastStep = 0;
    bool stepped = false;
};

// Starts the joystick subsystem and opens the chosen pad, if there is one; nothing with
// gamepad = off. Tells the module when a pad opened.
void padStart(Gamepad& pad, const PadSettings& settings, PadNotice notice, uint32_t now);
// Once a frame, before the events: moves the pointer for the time since the last call, by
// what the pad reported until now. True when it moved: the game has had its mouseMove if the
// game pixel changed, and *sprite is where the cursor sprite goes, inside the picture.
bool padStep(Gamepad& pad, uint32_t now, const Geometry& geometry, GameStub& game, Point* sprite);
// Every event of the drain: true when it was the pad's and is handled. Mouse motion is
// looked at (the pointer is where the mouse put it) and false is returned for it.
bool padEvent(Gamepad& pad, const SDL_Event& event, const Geometry& geometry, GameStub& game);
// Between frames: starts the subsystem again when its time has come. A pad that went gives
// the releases of its codes; one that came is opened. The module hears of either.
void padScan(Gamepad& pad, uint32_t now, GameStub& game);
// padScan in the pause between two frames: returns what is left of pauseMs once it ran, so
// that a slow start of the subsystem makes no frame later.
uint32_t padScanInPause(Gamepad& pad, GameStub& game, uint32_t pauseMs);
// The velocity of the pointer, in frame widths a second along each axis, for stick axes x
// and y and a hat value; exposed for the tests.
struct PadVelocity {
    double x, y;
};
PadVelocity padVelocity(const PadSettings& settings, int x, int y, uint8_t hat);

#endif
