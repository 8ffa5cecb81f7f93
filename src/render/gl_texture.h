// gl_texture.h: ScreenTexture, the game's 8-bit indexed frame as one RGB565 OpenGL texture.
//
// ScreenTexture converts the game's palette to RGB565, converts each frame through it and
// sends OpenGL only the 8-row bands that changed since the last frame. It does not draw (the
// picture filter does), probe the GL implementation (the screen does, and sets npot), or own
// the frame buffer or palette (the game module does).
#ifndef TESSIVAL_GL_TEXTURE_H
#define TESSIVAL_GL_TEXTURE_H

#include <GL/gl.h>
#include <stddef.h>
#include <stdint.h>

#include "render/frame_convert.h"
#include "render/gl_objects.h"

class ScreenTexture {
public:
    // Frames wider or taller than this make no texture: no GL implementation takes a larger one.
    static constexpr int maxTextureSide = 32768;

    bool npot = false;  // the context takes textures of any size: the next upload sizes by the frame
    GLuint texture;     // noTexture while none exists
    int32_t texWidth;   // texture size in texels; set by the first upload
    int32_t texHeight;
    float uMax;                     // frame width / texWidth: right edge of the frame in the texture
    float vMax;                     // frame height / texHeight
    uint16_t palette565[256];       // set by setPalette, which also fills the copy the conversion reads
    uint16_t* texels;               // converted frame, pitch texWidth, margin zero; null when empty
    uint16_t* shadow;               // where a palette change converts to before it trades places with
                                    // texels; null when empty or never allocated
    const RowConverter* converter;  // every conversion's rows: chosenRowConverter() unless set

    // Empty, with every colour black; touches no OpenGL.
    ScreenTexture();
    ~ScreenTexture();
    ScreenTexture(const ScreenTexture&) = delete;
    ScreenTexture& operator=(const ScreenTexture&) = delete;

    // Deletes the texture and frees both buffers; keeps palette565. The next upload sizes anew.
    void release();
    // palette: 256 x (red, green, blue), each 0..63. Takes effect with the next upload.
    void setPalette(const uint8_t* palette);
    // frame: w x h palette indices, top row first. w even; the same w and h until release
    // (another size aborts); h a multiple of 8 while a shadow exists. A size outside
    // 1..maxTextureSide makes no texture. Leaves the texture bound when there is one.
    void upload(const uint8_t* frame, int w, int h);

private:
    void firstUpload(const uint8_t* frame, int w, int h);
    void updateChangedBands(const uint8_t* frame, int w, int h);
    void recolourBands(const uint8_t* frame, int w, int h);
    size_t texelCount() const;

    int frameWidth = 0, frameHeight = 0;  // of the first upload since release
    // The frame of the last upload, kept so that a band whose indices and palette are both
    // unchanged is not converted nor compared again. Allocated with the shadow; null if that
    // failed (then every band is converted). Stale after setPalette until the next upload.
    uint8_t* previousFrame = nullptr;
    bool previousValid = false;
    // palette565 in the forms the conversion reads.
    ConvertTable table;
};

// Writes w x h indices through table as RGB565, rows pitch texels apart in dest, by the
// process's chosen path. Texels right of w and below h are left untouched. Aborts on an odd w.
void convertFrame(const uint8_t* frame, int w, int h, const uint16_t* table, uint16_t* dest, int pitch);
// The same by the rows of converter, whose path the processor must run.
void convertFrameWith(const RowConverter& converter, const uint8_t* frame, int w, int h, const uint16_t* table,
                      uint16_t* dest, int pitch);
// The same result from the plain loop, two texels per 32-bit store: what convertFrame is tested
// and measured against.
void convertFrameReference(const uint8_t* frame, int w, int h, const uint16_t* table, uint16_t* dest, int pitch);
// 1 for 0, v itself for a power of two, otherwise the next power of two above v; 0 above
// 2^30, where an int holds none.
int nextPowerOfTwo(int v);
// Whether an extension string (null when the context gave none) lists
// GL_ARB_texture_non_power_of_two: its first mention, ended by a space or the string's end.
bool listsNpotExtension(const char* extensions);

// count zero-filled texels from calloc, or null; given back with free. A link-time seam: the
// unit tests define their own to make an allocation fail.
uint16_t* allocateTexels(size_t count);

#endif
