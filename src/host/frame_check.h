// frame_check.h: whether the host can show the frame a game describes.
//
// Pure checks: the game's VideoInfo before any window or texture is made, and the texture that
// frame needs against the GL implementation's limit once a context exists. Each gives the one
// line that says what is wrong, or an empty string; printing is the caller's. The shape rule
// (an even width, a height of whole 8-row bands) has a check of its own: a game that breaks it
// breaks the module contract, which stops the host as a failed assertion does.
#ifndef TESSIVAL_FRAME_CHECK_H
#define TESSIVAL_FRAME_CHECK_H

#include <stdint.h>

#include <string>

#include "tessival/game_stub.h"

// maxFrameSide, the largest frame side the host accepts whatever the GL implementation could
// hold, keeps every window and texture size the host derives from it far from int32 overflow.
// Empty when the frame's sizes are within 1 to maxFrameSide and all four pointers are set.
std::string frameProblem(const VideoInfo& video);
// Empty when the frame's width is even and its height a multiple of frameBandRows; for a frame
// that frameProblem accepts.
std::string frameShapeProblem(const VideoInfo& video);
// Empty when a texture for a width x height frame fits within maxTextureSize texels each way;
// without non-power-of-two textures each side is rounded up to a power of two first.
std::string textureProblem(int32_t width, int32_t height, bool npot, int32_t maxTextureSize);

#endif
