// fake_gl.h: a recording stand-in for the OpenGL 1.1 entry points the host calls.
//
// fake_gl.cpp defines the real extern "C" functions (glBindTexture, glTexImage2D, ...), so code
// compiled against <GL/gl.h> links against it instead of a driver. Each call appends one line to
// the shared call log (call_log.h): "name(arg,arg,...)", no spaces, GL enums by name, integers in
// decimal, floats as %g, data pointers as "pixels" or "null", bit masks as names joined by '|'.
// glGenTextures hands out the names 1, 2, 3, ...; texture uploads also keep a copy of the bytes;
// glGetIntegerv answers from a table the test may change; glReadPixels (GL_RGB, bytes) gives
// each pixel its window row (counted from the bottom) as red, its column as green and
// fakeGlReadBlue as blue, both modulo 256, in rows padded as GL_PACK_ALIGNMENT says.
// It draws nothing and checks no GL rules; only the state below is modelled.
#ifndef TESSIVAL_FAKE_GL_H
#define TESSIVAL_FAKE_GL_H

#include <GL/gl.h>
#include <stdint.h>

#include <string>
#include <vector>

// One glTexImage2D or glTexSubImage2D call. bytes holds the rectangle's rows tightly packed
// (the default unpack alignment's row padding removed), top row first; empty for a null
// data pointer.
struct FakeGlUpload {
    bool sub;        // false: glTexImage2D, true: glTexSubImage2D
    GLuint texture;  // the name bound to GL_TEXTURE_2D at the call (0 if none)
    GLint level;
    GLint internalFormat;  // glTexImage2D only; 0 for a sub-image
    GLint x, y;            // 0, 0 for glTexImage2D
    GLsizei width, height;
    GLenum format, type;
    std::vector<uint8_t> bytes;
};

// The contents of one texture's level 0 as the uploads left it: glTexImage2D sets its size and
// bytes, glTexSubImage2D overwrites its rectangle. Rows tightly packed, top row first.
struct FakeGlImage {
    GLsizei width = 0, height = 0;
    int bytesPerTexel = 0;
    std::vector<uint8_t> bytes;
};

// While false, no call is logged and no bytes are copied, so a benchmark measures the caller's
// own work; texture names, bindings and glGetString still behave. Default true.
extern bool fakeGlRecording;

// The extension string that fakeGlReset installs unless told otherwise; it lacks
// GL_ARB_texture_non_power_of_two.
extern const char* const fakeGlDefaultExtensions;

// Forgets every texture, binding and upload record, restarts the names at 1 and installs the
// extension string (copied; null makes glGetString(GL_EXTENSIONS) return null). Leaves the
// call log and fakeGlRecording alone.
void fakeGlReset(const char* extensions = fakeGlDefaultExtensions);
// What glGetIntegerv(name) writes from now until the next reset.
void fakeGlSetInteger(GLenum name, std::vector<GLint> values);

inline constexpr uint8_t fakeGlReadBlue = 7;

// The upload records since the last reset, in call order.
const std::vector<FakeGlUpload>& fakeGlUploads();
// The current image of a texture name, or null if no glTexImage2D reached it since the reset
// (or it was deleted).
const FakeGlImage* fakeGlImage(GLuint texture);
// The name bound to GL_TEXTURE_2D, 0 if none.
GLuint fakeGlBoundTexture();
// The names generated and not yet deleted, ascending.
std::vector<GLuint> fakeGlLiveTextures();

#endif
