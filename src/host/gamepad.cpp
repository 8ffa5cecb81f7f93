// gamepad.cpp: the game pad as pointer motion and input codes; see gamepad.h.
#include "host/gamepad.h"

#include <math.h>

#include <algorithm>

#include "tessival/game_stub.h"

namespace {

constexpr double axisFull = 32767.0;
// A mapped axis lets go a little below the point where it pressed, so that one resting on the
// threshold does not chatter.
constexpr int axisHysteresis = 2048;

double unitAxis(int value)
{
    // -32768 is one step past full: the same full deflection.
    return std::clamp(value / axisFull, -1.0, 1.0);
}

bool validCode(int code)
{
    return code >= 0 && code < padCodeCount;
}

void hold(Gamepad& pad, GameStub& game, int code, bool pressed)
{
    if (!validCode(code))
        return;
    // Two buttons may give the same code: the game hears the first press and the last release.
    if (pressed) {
        if (pad.holders[code]++ == 0)
            game.input(code, 1);
    } else if (pad.holders[code] > 0 && --pad.holders[code] == 0) {
        game.input(code, 0);
    }
}

// Forgets what the pad reported; the game gets the release of every code still held.
void letGo(Gamepad& pad, GameStub& game)
{
    for (int code = 0; code < padCodeCount; ++code) {
        if (pad.holders[code] > 0) {
            pad.holders[code] = 0;
            game.input(code, 0);
        }
    }
    std::fill(std::begin(pad.axes), std::end(pad.axes), int16_t(0));
    std::fill(std::begin(pad.axisSeen), std::end(pad.axisSeen), false);
    std::fill(std::begin(pad.axisDown), std::end(pad.axisDown), false);
    std::fill(std::begin(pad.buttonDown), std::end(pad.buttonDown), false);
    pad.hat = SDL_HAT_CENTERED;
}

// Opens the chosen pad: with auto the first one that opens, with a number that one.
bool openChosen(Gamepad& pad)
{
    const int count = SDL_NumJoysticks();
    const bool automatic = pad.settings.choice == PadChoice::automatic;
    const int first = automatic ? 0 : pad.settings.number - 1;
    const int last = automatic ? count - 1 : std::min(first, count - 1);
    for (int i = first; i <= last; ++i) {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        if (!joystick)
            continue;
        pad.joystick = joystick;
        pad.index = i;
        const char* name = SDL_JoystickName(i);
        pad.name = name ? name : "";
        SDL_JoystickEventState(SDL_ENABLE);
        return true;
    }
    return false;
}

void closeJoystick(Gamepad& pad)
{
    if (pad.joystick)
        SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    pad.index = -1;
}

void notify(const Gamepad& pad, int open)
{
    if (pad.notice)
        pad.notice(open);
}

void axisMotion(Gamepad& pad, GameStub& game, int axis, int16_t value)
{
    if (axis < 0 || axis >= maxPadAxes)
        return;
    pad.axes[axis] = value;
    const int code = pad.settings.axes[axis];
    if (!validCode(code))
        return;
    // A trigger rests at one end of its axis, a stick in the middle: half travel counts from
    // where the axis was first seen.
    if (!pad.axisSeen[axis]) {
        pad.axisSeen[axis] = true;
        pad.axisRest[axis] = value < -16384 ? -32768 : 0;
    }
    const int threshold = pad.axisRest[axis] + (32767 - pad.axisRest[axis]) / 2;
    const bool down = pad.axisDown[axis] ? value > threshold - axisHysteresis : value > threshold;
    if (down != pad.axisDown[axis]) {
        pad.axisDown[axis] = down;
        hold(pad, game, code, down);
    }
}

void button(Gamepad& pad, GameStub& game, int number, bool pressed)
{
    if (number < 0 || number >= maxPadButtons || pad.buttonDown[number] == pressed)
        return;
    pad.buttonDown[number] = pressed;
    hold(pad, game, pad.settings.buttons[number], pressed);
}

}  // namespace

PadVelocity padVelocity(const PadSettings& settings, int axisX, int axisY, uint8_t hat)
{
    double x = unitAxis(axisX), y = unitAxis(axisY);
    double stick = std::min(hypot(x, y), 1.0);
    double vx = 0, vy = 0;
    if (stick > settings.deadzone) {
        // The response curve is quadratic in the deflection past the dead zone: half way out
        // moves at a quarter of the speed, which gives fine aim near the centre and the full
        // speed at the rim.
        const double past = (stick - settings.deadzone) / (1.0 - settings.deadzone);
        const double scale = past * past / hypot(x, y);
        vx = x * scale;
        vy = y * scale;
    }
    // The d-pad moves at full speed; a diagonal as fast as a straight line.
    double hx = ((hat & SDL_HAT_RIGHT) ? 1 : 0) - ((hat & SDL_HAT_LEFT) ? 1 : 0);
    double hy = ((hat & SDL_HAT_DOWN) ? 1 : 0) - ((hat & SDL_HAT_UP) ? 1 : 0);
    if (hx != 0 && hy != 0) {
        hx *= M_SQRT1_2;
        hy *= M_SQRT1_2;
    }
    vx += hx;
    vy += hy;
    const double length = hypot(vx, vy);
    if (length > 1) {
        vx /= length;
        vy /= length;
    }
    return PadVelocity{vx * settings.speed, vy * settings.speed};
}

void padStart(Gamepad& pad, const PadSettings& settings, PadNotice notice, uint32_t now)
{
    pad.settings = settings;
    pad.notice = notice;
    if (settings.choice == PadChoice::off)
        return;
    // A subsystem that does not start now may later: the scans try again.
    pad.started = true;
    pad.lastScan = now;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 && openChosen(pad))
        notify(pad, 1);
}

bool padStep(Gamepad& pad, uint32_t now, const Geometry& geometry, GameStub& game, Point* sprite)
{
    const uint32_t elapsed = pad.stepped ? now - pad.lastStep : 0;
    pad.stepped = true;
    pad.lastStep = now;
    const double width = geometry.frame.width, height = geometry.frame.height;
    if (pad.x < 0) {
        pad.x = width / 2;
        pad.y = height / 2;
    }
    const bool stickX = !validCode(pad.settings.axes[0]), stickY = !validCode(pad.settings.axes[1]);
    const PadVelocity v = padVelocity(pad.settings, stickX ? pad.axes[0] : 0, stickY ? pad.axes[1] : 0, pad.hat);
    if (!pad.joystick || (v.x == 0 && v.y == 0))
        return false;
    // Frame widths a second on both axes, so that a diagonal is a diagonal in game pixels.
    const double seconds = std::min(elapsed, padLongestStepMs) / 1000.0;
    pad.x = std::clamp(pad.x + v.x * width * seconds, 0.0, nextafter(width, 0.0));
    pad.y = std::clamp(pad.y + v.y * width * seconds, 0.0, nextafter(height, 0.0));
    const Point inFrame{int32_t(pad.x), int32_t(pad.y)};
    if (inFrame.x != pad.sent.x || inFrame.y != pad.sent.y)
        game.mouseMove(inFrame.x, inFrame.y);
    pad.sent = inFrame;
    // The sprite moves by window pixels, more smoothly than the game pixels under it.
    const Rect& picture = geometry.picture;
    *sprite = clampToPicture(geometry, picture.x + int64_t(floor(pad.x * geometry.zoomX)),
                             picture.y + int64_t(floor(pad.y * geometry.zoomY)));
    return true;
}

bool padEvent(Gamepad& pad, const SDL_Event& event, const Geometry& geometry, GameStub& game)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        // Whichever moved last sets the position: the pad goes on from where the mouse is.
        pad.sent = windowToFrame(geometry, event.motion.x, event.motion.y);
        pad.x = pad.sent.x + 0.5;
        pad.y = pad.sent.y + 0.5;
        return false;
    }
    case SDL_JOYAXISMOTION:
        if (pad.joystick && event.jaxis.which == pad.index)
            axisMotion(pad, game, event.jaxis.axis, event.jaxis.value);
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (pad.joystick && event.jbutton.which == pad.index)
            button(pad, game, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
        return true;
    case SDL_JOYHATMOTION:
        if (pad.joystick && event.jhat.which == pad.index && event.jhat.hat == 0)
            pad.hat = event.jhat.value;
        return true;
    case SDL_JOYBALLMOTION: return true;
    default: return false;
    }
}

void padScan(Gamepad& pad, uint32_t now, GameStub& game)
{
    if (!pad.started || now - pad.lastScan < padScanPeriodMs)
        return;
    pad.lastScan = now;
    const bool wasOpen = pad.joystick != nullptr;
    const std::string wasName = pad.name;
    closeJoystick(pad);
    // Only a fresh start makes SDL 1.2 count its pads again.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    const bool open = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 && openChosen(pad);
    // The same pad keeps what it holds: its releases still come as events.
    if (wasOpen && (!open || pad.name != wasName))
        letGo(pad, game);
    if (wasOpen != open)
        notify(pad, open ? 1 : 0);
}

uint32_t padScanInPause(Gamepad& pad, GameStub& game, uint32_t pauseMs)
{
    const uint32_t before = SDL_GetTicks();
    padScan(pad, before, game);
    const uint32_t spent = SDL_GetTicks() - before;
    return spent < pauseMs ? pauseMs - spent : 0;
}
