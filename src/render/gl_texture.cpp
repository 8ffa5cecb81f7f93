// gl_texture.cpp: palette and frame conversion to RGB565 and the banded texture upload.
//
// Only GL 1.1 calls on the current context; no error is queried and no allocation failure is
// reported (the texture stays empty, or falls back to whole-texture uploads).
#include "render/gl_texture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/game_stub.h"

#ifndef GL_UNSIGNED_SHORT_5_6_5
#define GL_UNSIGNED_SHORT_5_6_5 0x8363  // GL 1.2; headers that stop at 1.1 lack it
#endif

bool npotSupported = false;

namespace {

// The two frame preconditions guard buffer bounds, so they stay on in release builds too:
// they print as the standard assertion does and abort.
[[noreturn]] void assertionFailed(const char* expression, const char* file, int line, const char* function)
{
    fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, expression);
    fflush(stderr);
    abort();
}

#define ALWAYS_ASSERT(expression) \
    ((expression) ? void(0) : assertionFailed(#expression, __FILE__, __LINE__, __func__))

// Band height in rows. Bands span the texture's whole width, margin included, so each is one
// contiguous block: one memcmp finds a change and one glTexSubImage2D sends it under the
// default unpack state. A narrower rectangle would need a search for its columns and
// row-length state set around every call, for little gain at these frame sizes. Eight rows
// keep the cost of a small change near its own size, while an unchanged frame costs only
// h / 8 comparisons.
constexpr int H = frameBandRows;

// glibc (before 2.39) copies blocks from about 2 KiB up to 512 KiB with rep movsb, which AMD
// Zen 3 and 4 run at a fraction of their speed (several times slower, measured); a band copy
// lands right in that range. Pieces below the threshold take glibc's vector loop instead.
constexpr size_t copyPiece = 2048;

void copyInPieces(void* destination, const void* source, size_t bytes)
{
    for (size_t done = 0; done < bytes; done += copyPiece)
        memcpy(static_cast<char*>(destination) + done, static_cast<const char*>(source) + done,
               bytes - done < copyPiece ? bytes - done : copyPiece);
}

constexpr char npotExtension[] = "GL_ARB_texture_non_power_of_two";
constexpr size_t npotExtensionLength = sizeof npotExtension - 1;

}  // namespace

__attribute__((weak)) uint16_t* allocateTexels(size_t count)
{
    return static_cast<uint16_t*>(calloc(count, sizeof(uint16_t)));
}

void convertFrame(const uint8_t* frame, int w, int h, const uint16_t* table, uint16_t* dest, int pitch)
{
    ALWAYS_ASSERT((w & 1) == 0);
    for (int r = 0; r < h; ++r) {
        const uint8_t* source = frame + size_t(r) * w;
        uint16_t* row = dest + size_t(r) * pitch;
        for (int x = 0; x < w; x += 2) {
            // Little-endian: the low half lands on texel x.
            const uint32_t pair = uint32_t(table[source[x]]) | uint32_t(table[source[x + 1]]) << 16;
            memcpy(row + x, &pair, sizeof pair);
        }
    }
}

int nextPowerOfTwo(int v)
{
    int power = 1;
    while (v > power)
        power *= 2;
    return power;
}

void detectNpotSupport()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions)
        return;
    const char* found = strstr(extensions, npotExtension);
    if (found && (found[npotExtensionLength] == '\0' || found[npotExtensionLength] == ' '))
        npotSupported = true;
}

ScreenTexture::ScreenTexture() : texture(noTexture), palette565(), texels(nullptr), shadow(nullptr) {}

ScreenTexture::~ScreenTexture()
{
    release();
}

void ScreenTexture::release()
{
    if (texture != noTexture) {
        glDeleteTextures(1, &texture);
        texture = noTexture;
    }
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
    for (int i = 0; i < 256; ++i) {
        const unsigned red = palette[3 * i], green = palette[3 * i + 1], blue = palette[3 * i + 2];
        palette565[i] = uint16_t(((red >> 1) << 11) | (green << 5) | (blue >> 1));
    }
    // Unchanged indices may now map to other colours.
    previousValid = false;
}

void ScreenTexture::upload(const uint8_t* frame, int w, int h)
{
    if (!texels) {
        firstUpload(frame, w, h);
        return;
    }
    if (!shadow) {
        convertFrame(frame, w, h, palette565, texels, texWidth);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texWidth, texHeight, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
        return;
    }
    // Converting band by band below would otherwise meet an odd width only after writing.
    ALWAYS_ASSERT((w & 1) == 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    ALWAYS_ASSERT((h & (H - 1)) == 0);
    updateBands(frame, w, h);
}

void ScreenTexture::draw(int width, int height)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(uMax, 0);
    glVertex2i(width, 0);
    glTexCoord2f(uMax, vMax);
    glVertex2i(width, height);
    glTexCoord2f(0, vMax);
    glVertex2i(0, height);
    glEnd();
}

void ScreenTexture::firstUpload(const uint8_t* frame, int w, int h)
{
    // Without the extension, GL 1.1 only takes power-of-two sizes: the frame sits in the top
    // left and the zero margin is never sent again nor shown (draw stops at uMax, vMax). The
    // sizes are kept even when the allocation fails, so the next upload simply tries again.
    texWidth = npotSupported ? w : nextPowerOfTwo(w);
    texHeight = npotSupported ? h : nextPowerOfTwo(h);
    texels = allocateTexels(texelCount());
    if (!texels)
        return;
    // Without a shadow the texture still works; it is just sent whole every frame.
    shadow = allocateTexels(texelCount());
    uMax = float(double(w) / texWidth);
    vMax = float(double(h) / texHeight);
    convertFrame(frame, w, h, palette565, texels, texWidth);
    if (shadow) {
        memcpy(shadow, texels, texelCount() * sizeof(uint16_t));
        // Only for skipping unchanged bands: without it every band is converted, as before.
        previousFrame = static_cast<uint8_t*>(malloc(size_t(w) * size_t(h)));
        if (previousFrame)
            memcpy(previousFrame, frame, size_t(w) * size_t(h));
    }
    previousValid = previousFrame != nullptr;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows are texWidth * 2 bytes, a multiple of 4 for any even width: the default unpack
    // alignment fits, so no pixel-store state is touched.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, texWidth, texHeight, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
}

// Converts, compares and sends band by band, so that each band is compared while its texels
// are still in cache, and only a band that differs is copied into the shadow (the others are
// equal already). A band whose indices equal the previous frame's, under an unchanged
// palette, would convert to the texels it already has: it is skipped, so an unchanged frame
// costs about one memcmp of the indices. The texels, the shadow and the calls sent come out
// as if the whole frame had been converted, compared and copied.
void ScreenTexture::updateBands(const uint8_t* frame, int w, int h)
{
    const size_t bandPixels = size_t(H) * size_t(w);
    const size_t bandBytes = size_t(H) * size_t(texWidth) * sizeof(uint16_t);
    for (int y = 0; y < h; y += H) {
        const uint8_t* source = frame + size_t(y) * size_t(w);
        uint8_t* previous = previousFrame ? previousFrame + size_t(y) * size_t(w) : nullptr;
        if (previousValid && memcmp(source, previous, bandPixels) == 0)
            continue;
        uint16_t* band = texels + size_t(y) * size_t(texWidth);
        uint16_t* shadowBand = shadow + size_t(y) * size_t(texWidth);
        convertFrame(source, w, H, palette565, band, texWidth);
        if (previous)
            copyInPieces(previous, source, bandPixels);
        if (memcmp(band, shadowBand, bandBytes) != 0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, texWidth, H, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, band);
            copyInPieces(shadowBand, band, bandBytes);
        }
    }
    previousValid = previousFrame != nullptr;
}

size_t ScreenTexture::texelCount() const
{
    return size_t(texWidth) * size_t(texHeight);
}
