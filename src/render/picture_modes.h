// picture_modes.h: the player's two choices about how the frame is drawn into the window.
//
// Plain enums, read by the geometry and the picture filter and set from the player's
// settings; nothing here decides or draws.
#ifndef TESSIVAL_PICTURE_MODES_H
#define TESSIVAL_PICTURE_MODES_H

// Where the picture sits in the window (geometry.h says how each is placed).
enum class ScaleMode { stretch, aspect, integer, pixelPerfect };
// How the frame's texels are sampled into it (picture_filter.h).
enum class FilterMode { linear, nearest, sharp };

#endif
