// focus.h: what the window's focus and visibility mean for the game, from SDL_ACTIVEEVENT.
//
// The window is inactive when it has lost the keyboard focus or is minimised; the pointer
// leaving it does not count. Inactive, the player's settings may pause the game (no ticks, no
// input, no sound, the last frame shown dimmed) or only mute it. A minimised window is never
// drawn, whatever the settings. The host sends the game nothing of its own for any of this, so
// regaining focus never ends a pause the game itself is in. Pure: main.cpp acts on the result.
#ifndef TESSIVAL_FOCUS_H
#define TESSIVAL_FOCUS_H

// SDL 1.2's SDL_ACTIVEEVENT state bits; main.cpp checks that they are SDL's.
constexpr int appMouseFocus = 0x01;
constexpr int appInputFocus = 0x02;
constexpr int appActive = 0x04;

struct FocusSettings {
    bool pauseWhenInactive = false;
    bool muteWhenInactive = false;
};

struct Focus {
    bool inputFocus = true;  // SDL 1.2 starts a window as focused and shown
    bool shown = true;       // false while minimised
};

struct FocusEffect {
    bool paused;  // no ticks, no input to the game, sound off, the frame dimmed
    bool muted;   // sound off (also when paused)
    bool drawn;   // the window is drawn and swapped
};

// The focus after one SDL_ACTIVEEVENT: gain is its gain field, state its state bits.
Focus afterActiveEvent(Focus focus, int gain, int state);

FocusEffect focusEffect(const Focus& focus, const FocusSettings& settings);

#endif
