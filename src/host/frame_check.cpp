// frame_check.cpp: the checks of the game's frame declared in frame_check.h.
#include "host/frame_check.h"

namespace {

// 64-bit, so that the rounding of a side near the int32 limit cannot overflow.
int64_t powerOfTwoAtLeast(int64_t v)
{
    int64_t p = 1;
    // The doubling stops at the first power not below v, so 320 gives 512, 256 stays 256, and
    // anything below 1 gives 1.
    while (p < v)
        p *= 2;
    return p;
}

std::string frameSize(int64_t width, int64_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::string frameProblem(const VideoInfo& video)
{
    // The size is judged first, so a frame with both a bad side and a null pointer is reported
    // only for its size.
    if (video.width < 1 || video.width > maxFrameSide || video.height < 1 || video.height > maxFrameSide)
        return "the game's frame is " + frameSize(video.width, video.height) + " pixels; it needs 1 to " +
               std::to_string(maxFrameSide) + " each way";
    const struct {
        const void* pointer;
        const char* name;
    } buffers[] = {
        {video.pixels, "pixels"},
        {video.palette, "palette"},
        {video.paletteDirty, "paletteDirty"},
        {video.cursorVisible, "cursorVisible"},
    };
    // Only the first null pointer in the table's order is named, even when several are missing.
    for (const auto& buffer : buffers)
        if (!buffer.pointer)
            return std::string("the game's frame has a null ") + buffer.name + " pointer";
    return {};
}

std::string frameShapeProblem(const VideoInfo& video)
{
    const bool oddWidth = video.width % 2 != 0;
    const bool cutBand = video.height % frameBandRows != 0;
    if (!oddWidth && !cutBand)
        return {};
    const std::string bands = std::to_string(frameBandRows);
    // Both texts that speak of the height end in "a multiple of ", because the band count is
    // appended below exactly when cutBand is set; the width-only text is already complete.
    const char* rule = oddWidth && cutBand ? "its width must be even and its height a multiple of "
                       : oddWidth          ? "its width must be even"
                                           : "its height must be a multiple of ";
    return "the game's frame is " + frameSize(video.width, video.height) + " pixels; " + rule + (cutBand ? bands : "");
}

std::string textureProblem(int32_t width, int32_t height, bool npot, int32_t maxTextureSize)
{
    // Without npot a 320x200 frame needs 512x256, so a limit of 256 refuses it for its width
    // alone, though the height would fit.
    const int64_t texWidth = npot ? width : powerOfTwoAtLeast(width);
    const int64_t texHeight = npot ? height : powerOfTwoAtLeast(height);
    if (texWidth <= maxTextureSize && texHeight <= maxTextureSize)
        return {};
    return "the game's frame is " + frameSize(width, height) + " pixels and needs a texture of " +
           frameSize(texWidth, texHeight) + "; this OpenGL allows at most " + std::to_string(maxTextureSize) +
           " each way";
}
