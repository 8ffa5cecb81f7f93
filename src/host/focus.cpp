// focus.cpp: focus and visibility to pause, mute and draw; see focus.h.
#include "host/focus.h"

Focus afterActiveEvent(Focus focus, int gain, int state)
{
    if (state & appInputFocus)
        focus.inputFocus = gain != 0;
    if (state & appActive)
        focus.shown = gain != 0;
    return focus;
}

FocusEffect focusEffect(const Focus& focus, const FocusSettings& settings)
{
    const bool inactive = !focus.inputFocus || !focus.shown;
    const bool paused = inactive && settings.pauseWhenInactive;
    return FocusEffect{paused, paused || (inactive && settings.muteWhenInactive), focus.shown};
}
