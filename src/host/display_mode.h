// display_mode.h: the window's video mode over a run: opening, resizes and fullscreen.
//
// Opening reads the desktop's size first and fits the window into it, at the size and place
// remembered from the last run when there is one (window_memory.h); the window's place is
// also kept across fullscreen and put back when it ends. Resizes and fullscreen toggles are
// only noted while the event queue drains (the geometry follows at once, so the pointer
// motion behind them maps by the new size); applyDisplayMode then asks SDL for the
// last wanted mode, at most once per drain. Within a burst of resizes only the first and,
// once they have stopped, the last are set: every mode set resizes the window again, and one
// set while the user is still resizing can land after the user's last size and undo it. The
// size set is the one the window system reports at that moment (window_system.h), since SDL's
// events can lag behind it, and once a burst has stopped the window is checked once more.
// Keeps the geometry the window shows, for drawing and for the pointer. Knows nothing of
// textures or GL: the caller rebuilds them when the result says the mode changed, and gives
// the viewport limit once the first context exists.
#ifndef TESSIVAL_DISPLAY_MODE_H
#define TESSIVAL_DISPLAY_MODE_H

#include <stdint.h>

#include "host/window_memory.h"
#include "render/geometry.h"
#include "render/picture_modes.h"

struct Display {
    ScaleMode scale = ScaleMode::stretch;
    Size frame{0, 0};
    Size shape{0, 0};         // the size asked for at opening: the aspect mode's proportions
    Size desktop{0, 0};       // read before the first mode; 0 x 0 when SDL cannot tell
    Size maxViewport{0, 0};   // GL_MAX_VIEWPORT_DIMS; 0 x 0 for no known limit
    Size windowed{0, 0};      // the window size to show outside fullscreen
    bool fullscreen = false;  // wanted, and what the geometry shows
    Size shownSize{0, 0};     // the mode SDL last set
    bool shownFullscreen = false;
    bool resizeNoted = false;   // a resize arrived since the mode was last set
    uint32_t lastResizeAt = 0;  // SDL_GetTicks of the latest resize
    Geometry geometry;          // the window, the frame, and the picture rectangle between them
    bool placeKnown = false;    // whether place holds where the window goes outside fullscreen
    Point place{0, 0};          // its outer frame's corner, as read before fullscreen or remembered
    bool vsync = false;         // swap control asked for before every mode
    bool swapWaits = false;     // and granted when the window opened: the swap waits for the display
};

// How long resizes must have stopped before the mode follows the last one.
inline constexpr uint32_t resizeSettleMs = 100;

enum class ModeChange {
    none,      // SDL already shows the wanted mode
    resized,   // same flags, new size: the GL context and its textures survive
    newMode,   // fullscreen on or off, or a refused mode put back: textures may be gone
    noWindow,  // not even the previous mode could be set again
};

// The window's size before any fitting, by the rule the contract states. Needs width >= 1.
Size openingSize(int frameWidth);

// Opens the window (or the fullscreen mode) for a frame; false when SDL gives no mode at all.
// A fullscreen mode that is refused falls back to the window, with one line on stderr. The
// window takes the remembered size instead of the opening one, when there is one, fitted to
// the desktop as the opening size is; it goes to the remembered place when that keeps it on
// the desktop and its size was not fitted (the window manager may still place it itself). With
// vsync, swap control is asked for before every mode; display.swapWaits says whether SDL
// reported it granted at the opening, and one line on stderr says so when it was refused. A
// known page size (a web page's canvas) is the window's size as it stands, with no fitting.
bool openDisplay(Display& display, ScaleMode scale, bool fullscreen, Size frame,
                 const WindowMemory& remembered = WindowMemory{}, bool vsync = false, Size page = Size{0, 0});
// The largest viewport the GL context allows (0 x 0: no known limit); later sizes are kept
// within it.
void limitToViewport(Display& display, Size maxViewport);

// Takes a frame of another size (a reloaded game module's) into the window as it is: only the
// picture's place follows.
void changeFrame(Display& display, Size frame);

// Notes a resize of the window to w x h: sizes below 1 are ignored, sizes above the viewport
// limit clamped to it; ignored in fullscreen, whose size is the desktop's.
void requestResize(Display& display, int w, int h);
// Notes a switch into or out of fullscreen. Going in, the window's place is read, and the
// window is moved back there once it is set again.
void requestFullscreenToggle(Display& display);

// Sets the wanted mode if SDL does not show it yet. A refused mode leaves the one SDL had,
// set again, and one line on stderr.
ModeChange applyDisplayMode(Display& display);

// What to remember of the window when the game ends: its size outside fullscreen and its
// place, read now when it is a window, else from before fullscreen.
WindowMemory windowToRemember(const Display& display);

#endif
