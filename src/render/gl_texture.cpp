// gl_texture.cpp: palette and frame conversion to RGB565 and the banded texture upload.
//
// Only GL 1.1 calls on the current context; no error is queried and no allocation failure is
// reported (the texture stays empty, or falls back to whole-texture uploads).
#include "render/gl_texture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tessival/game_stub.h"

#ifndef GL_UNSIGNED_SHORT_5_6_5
#define GL_UNSIGNED_SHORT_5_6_5 0x8363  // GL 1.2; headers that stop at 1.1 lack it
#endif

namespace {

// The frame preconditions guard buffer bounds, so they stay on in release builds too: they
// print as the standard assertion does and abort.
[[noreturn]] void assertionFailed(const char* expression, const char* file, int line, const char* function)
{
    fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, expression);
    fflush(stderr);
    abort();
}

#define ALWAYS_ASSERT(expression) ((expression) ? void(0) : assertionFailed(#expression, __FILE__, __LINE__, __func__))

// Band height in rows. Bands span the texture's whole width, margin included, so each is one
// contiguous block: one memcmp finds a change and one glTexSubImage2D sends it under the
// default unpack state. A narrower rectangle would need a search for its columns and
// row-length state set around every call, for little gain at these frame sizes. Eight rows
// keep the cost of a small change near its own size, while an unchanged frame costs only
// h / 8 comparisons.
constexpr int H = frameBandRows;

void convertRows(const RowConverter& converter, const uint8_t* frame, int w, int h, const ConvertTable& table,
                 uint16_t* dest, int pitch)
{
    ALWAYS_ASSERT((w & 1) == 0);
    if (w <= 0)
        return;
    for (int r = 0; r < h; ++r)
        converter.convert(frame + size_t(r) * size_t(w), w, table, dest + size_t(r) * size_t(pitch), nullptr);
}

// The largest power of two an int holds.
constexpr int maxPowerOfTwo = 1 << 30;

constexpr char npotExtension[] = "GL_ARB_texture_non_power_of_two";
constexpr size_t npotExtensionLength = sizeof npotExtension - 1;

}  // namespace

__attribute__((weak)) uint16_t* allocateTexels(size_t count)
{
    return static_cast<uint16_t*>(calloc(count, sizeof(uint16_t)));
}

void convertFrameWith(const RowConverter& converter, const uint8_t* frame, int w, int h, const uint16_t* palette,
                      uint16_t* dest, int pitch)
{
    // Filling the table costs 256 entries, next to nothing beside a frame.
    ConvertTable table;
    fillConvertTable(palette, table);
    convertRows(converter, frame, w, h, table, dest, pitch);
}

void convertFrameReference(const uint8_t* frame, int w, int h, const uint16_t* table, uint16_t* dest, int pitch)
{
    ALWAYS_ASSERT((w & 1) == 0);
    for (int r = 0; r < h; ++r) {
        const uint8_t* source = frame + size_t(r) * size_t(w);
        uint16_t* row = dest + size_t(r) * size_t(pitch);
        for (int x = 0; x < w; x += 2) {
            // Little-endian: the low half lands on texel x.
            const uint32_t pair = uint32_t(table[source[x]]) | uint32_t(table[source[x + 1]]) << 16;
            memcpy(row + x, &pair, sizeof pair);
        }
    }
}

void convertFrame(const uint8_t* frame, int w, int h, const uint16_t* table, uint16_t* dest, int pitch)
{
    convertFrameWith(chosenRowConverter(), frame, w, h, table, dest, pitch);
}

int nextPowerOfTwo(int v)
{
    if (v > maxPowerOfTwo)
        return 0;
    int power = 1;
    while (v > power)
        power *= 2;
    return power;
}

bool listsNpotExtension(const char* extensions)
{
    if (!extensions)
        return false;
    const char* found = strstr(extensions, npotExtension);
    return found && (found[npotExtensionLength] == '\0' || found[npotExtensionLength] == ' ');
}

ScreenTexture::ScreenTexture()
    : texture(noTexture), palette565(), texels(nullptr), shadow(nullptr), converter(&chosenRowConverter())
{
    fillConvertTable(palette565, table);
}

ScreenTexture::~ScreenTexture()
{
    release();
}

void ScreenTexture::release()
{
    deleteTexture(texture);
    free(texels);
    texels = nullptr;
    free(shadow);
    shadow = nullptr;
    free(previousFrame);
    previousFrame = nullptr;
    previousValid = false;
}

void ScreenTexture::setPalette(const uint8_t* palette)
{
    // Neither clamped nor masked: a component above 63 spills into the next field up, and red
    // bits above the sixth fall off the top. The game keeps its components in range.
    bool recoloured = false;
    for (int i = 0; i < 256; ++i) {
        const unsigned red = palette[3 * i], green = palette[3 * i + 1], blue = palette[3 * i + 2];
        const uint16_t colour = uint16_t(((red >> 1) << 11) | (green << 5) | (blue >> 1));
        recoloured = recoloured || colour != palette565[i];
        palette565[i] = colour;
    }
    fillConvertTable(palette565, table);
    // Unchanged indices may now map to other colours. A game may set the same palette every
    // frame; then equal indices still decide, and an unchanged frame stays cheap.
    if (recoloured)
        previousValid = false;
}

void ScreenTexture::upload(const uint8_t* frame, int w, int h)
{
    if (!texels) {
        firstUpload(frame, w, h);
        return;
    }
    // The buffers were sized for the first frame: another size would run past them.
    ALWAYS_ASSERT(w == frameWidth && h == frameHeight);
    if (!shadow) {
        convertRows(*converter, frame, w, h, table, texels, texWidth);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texWidth, texHeight, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
        return;
    }
    // Converting band by band below would otherwise meet an odd width only after writing.
    ALWAYS_ASSERT((w & 1) == 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    ALWAYS_ASSERT((h & (H - 1)) == 0);
    if (previousValid)
        updateChangedBands(frame, w, h);
    else
        recolourBands(frame, w, h);
}

void ScreenTexture::firstUpload(const uint8_t* frame, int w, int h)
{
    // Without the extension, GL 1.1 only takes power-of-two sizes: the frame sits in the top
    // left and the zero margin is never sent again nor shown (draw stops at uMax, vMax). The
    // sizes are kept even when the allocation fails, so the next upload simply tries again.
    // Refused like a failed allocation. Within the limit every size below fits in an int and
    // every byte count in a size_t, even a 32-bit one, so no computation can overflow.
    if (w < 1 || h < 1 || w > maxTextureSide || h > maxTextureSide)
        return;
    frameWidth = w;
    frameHeight = h;
    texWidth = npot ? w : nextPowerOfTwo(w);
    texHeight = npot ? h : nextPowerOfTwo(h);
    texels = allocateTexels(texelCount());
    if (!texels)
        return;
    // Without a shadow the texture still works; it is just sent whole every frame. Its margin
    // stays zero like that of texels, as the two trade places.
    shadow = allocateTexels(texelCount());
    uMax = float(double(w) / texWidth);
    vMax = float(double(h) / texHeight);
    convertRows(*converter, frame, w, h, table, texels, texWidth);
    if (shadow) {
        // Only for skipping unchanged bands: without it every band is recoloured every time.
        previousFrame = static_cast<uint8_t*>(malloc(size_t(w) * size_t(h)));
        if (previousFrame)
            memcpy(previousFrame, frame, size_t(w) * size_t(h));
    }
    previousValid = previousFrame != nullptr;
    // Rows are texWidth * 2 bytes, a multiple of 4 for any even width: the default unpack
    // alignment fits, so no pixel-store state is touched.
    texture = makeTexture(GL_LINEAR, GL_RGB, texWidth, texHeight, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
}

// Under the palette of the last upload, row by row while the rows are in cache: compare the
// indices with the previous frame's, and convert the rows that differ, copying their indices
// into the previous frame on the way. Equal indices give the texels already there, so an unchanged band costs one
// memcmp. A changed band is still sent only if its texels differ from what it held, which is what the texture holds
// (indices can change to another index of the same colour); the comparison is made while converting, and only until the
// band is known to differ.
void ScreenTexture::updateChangedBands(const uint8_t* frame, int w, int h)
{
    const size_t rowPixels = size_t(w), pitch = size_t(texWidth);
    for (int y = 0; y < h; y += H) {
        const uint8_t* source = frame + size_t(y) * rowPixels;
        uint8_t* previous = previousFrame + size_t(y) * rowPixels;
        if (memcmp(source, previous, size_t(H) * rowPixels) == 0)
            continue;
        uint16_t* band = texels + size_t(y) * pitch;
        bool changed = false;
        for (int r = 0; r < H; ++r) {
            const uint8_t* sourceRow = source + size_t(r) * rowPixels;
            uint8_t* previousRow = previous + size_t(r) * rowPixels;
            if (memcmp(sourceRow, previousRow, rowPixels) == 0)
                continue;
            uint16_t* row = band + size_t(r) * pitch;
            if (changed)
                converter->convert(sourceRow, w, table, row, previousRow);
            else
                changed = converter->convertAndCompare(sourceRow, w, table, row, previousRow);
        }
        if (changed)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, texWidth, H, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, band);
    }
}

// After a palette change (or without a previous frame) every index may have a new colour, so
// every row is converted, here into the shadow, and each band is compared with texels, which
// hold what the texture holds, until it is known to differ; only bands that differ are sent.
// Then the two buffers trade places. Converting in place while comparing measured a few per
// cent slower: the comparison then rides on every store of the conversion.
void ScreenTexture::recolourBands(const uint8_t* frame, int w, int h)
{
    const size_t rowPixels = size_t(w), pitch = size_t(texWidth);
    const size_t rowBytes = pitch * sizeof(uint16_t);
    for (int y = 0; y < h; y += H) {
        const uint8_t* source = frame + size_t(y) * rowPixels;
        uint16_t* band = shadow + size_t(y) * pitch;
        const uint16_t* sent = texels + size_t(y) * pitch;
        bool changed = false;
        for (int r = 0; r < H; ++r) {
            const size_t at = size_t(r) * pitch;
            uint8_t* previousRow = previousFrame ? previousFrame + (size_t(y) + size_t(r)) * rowPixels : nullptr;
            converter->convert(source + size_t(r) * rowPixels, w, table, band + at, previousRow);
            // Whole rows, margin included: the margin is zero in both buffers.
            changed = changed || memcmp(band + at, sent + at, rowBytes) != 0;
        }
        if (changed)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, texWidth, H, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, band);
    }
    // Rows from h on are zero in both.
    uint16_t* const recoloured = shadow;
    shadow = texels;
    texels = recoloured;
    previousValid = previousFrame != nullptr;
}

size_t ScreenTexture::texelCount() const
{
    return size_t(texWidth) * size_t(texHeight);
}
