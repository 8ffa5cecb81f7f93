// fake_gl.cpp: the recording OpenGL stand-in declared in fake_gl.h.
//
// Defines the GL 1.1 entry points the host calls, with their real C signatures; each logs one
// line and models only texture names, the GL_TEXTURE_2D binding and the uploaded images.
// Everything else (matrices, blending, drawing) is logged and otherwise ignored.
#include "fake_gl.h"

#include "call_log.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>

#ifndef GL_UNSIGNED_SHORT_5_6_5
// The packed pixel types came with GL 1.2, so a gl.h that stops at 1.1 does not define this one.
#define GL_UNSIGNED_SHORT_5_6_5 0x8363
#endif

// While false, calls log nothing and glTexImage2D and glTexSubImage2D keep no pixels. Texture
// names, the binding and the pack alignment are still tracked, and the query calls still answer.
bool fakeGlRecording = true;
// Does not list GL_ARB_texture_non_power_of_two, so Screen::probe finds npot false unless
// fakeGlReset is given a string that does.
const char* const fakeGlDefaultExtensions = "GL_ARB_multitexture GL_EXT_texture_env_add";

namespace {

struct EnumName {
    GLenum value;
    const char* name;
};

// Enums at 0x100 and above: unambiguous wherever an enum argument is written.
constexpr EnumName enumNames[] = {
    {GL_TEXTURE_1D, "GL_TEXTURE_1D"},
    {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
    {GL_SRC_COLOR, "GL_SRC_COLOR"},
    {GL_ONE_MINUS_SRC_COLOR, "GL_ONE_MINUS_SRC_COLOR"},
    {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
    {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
    {GL_DST_ALPHA, "GL_DST_ALPHA"},
    {GL_ONE_MINUS_DST_ALPHA, "GL_ONE_MINUS_DST_ALPHA"},
    {GL_DST_COLOR, "GL_DST_COLOR"},
    {GL_ONE_MINUS_DST_COLOR, "GL_ONE_MINUS_DST_COLOR"},
    {GL_SRC_ALPHA_SATURATE, "GL_SRC_ALPHA_SATURATE"},
    {GL_CULL_FACE, "GL_CULL_FACE"},
    {GL_LIGHTING, "GL_LIGHTING"},
    {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
    {GL_ALPHA_TEST, "GL_ALPHA_TEST"},
    {GL_DITHER, "GL_DITHER"},
    {GL_BLEND, "GL_BLEND"},
    {GL_SCISSOR_TEST, "GL_SCISSOR_TEST"},
    {GL_UNPACK_ROW_LENGTH, "GL_UNPACK_ROW_LENGTH"},
    {GL_UNPACK_SKIP_ROWS, "GL_UNPACK_SKIP_ROWS"},
    {GL_UNPACK_SKIP_PIXELS, "GL_UNPACK_SKIP_PIXELS"},
    {GL_UNPACK_ALIGNMENT, "GL_UNPACK_ALIGNMENT"},
    {GL_PACK_ALIGNMENT, "GL_PACK_ALIGNMENT"},
    {GL_BYTE, "GL_BYTE"},
    {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
    {GL_SHORT, "GL_SHORT"},
    {GL_UNSIGNED_SHORT, "GL_UNSIGNED_SHORT"},
    {GL_INT, "GL_INT"},
    {GL_UNSIGNED_INT, "GL_UNSIGNED_INT"},
    {GL_FLOAT, "GL_FLOAT"},
    {GL_MODELVIEW, "GL_MODELVIEW"},
    {GL_PROJECTION, "GL_PROJECTION"},
    {GL_TEXTURE, "GL_TEXTURE"},
    {GL_RED, "GL_RED"},
    {GL_ALPHA, "GL_ALPHA"},
    {GL_RGB, "GL_RGB"},
    {GL_RGBA, "GL_RGBA"},
    {GL_LUMINANCE, "GL_LUMINANCE"},
    {GL_LUMINANCE_ALPHA, "GL_LUMINANCE_ALPHA"},
    {GL_REPLACE, "GL_REPLACE"},
    {GL_VENDOR, "GL_VENDOR"},
    {GL_RENDERER, "GL_RENDERER"},
    {GL_VERSION, "GL_VERSION"},
    {GL_EXTENSIONS, "GL_EXTENSIONS"},
    {GL_MAX_TEXTURE_SIZE, "GL_MAX_TEXTURE_SIZE"},
    {GL_MODULATE, "GL_MODULATE"},
    {GL_DECAL, "GL_DECAL"},
    {GL_TEXTURE_ENV_MODE, "GL_TEXTURE_ENV_MODE"},
    {GL_TEXTURE_ENV, "GL_TEXTURE_ENV"},
    {GL_NEAREST, "GL_NEAREST"},
    {GL_LINEAR, "GL_LINEAR"},
    {GL_NEAREST_MIPMAP_NEAREST, "GL_NEAREST_MIPMAP_NEAREST"},
    {GL_LINEAR_MIPMAP_NEAREST, "GL_LINEAR_MIPMAP_NEAREST"},
    {GL_NEAREST_MIPMAP_LINEAR, "GL_NEAREST_MIPMAP_LINEAR"},
    {GL_LINEAR_MIPMAP_LINEAR, "GL_LINEAR_MIPMAP_LINEAR"},
    {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
    {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
    {GL_TEXTURE_WRAP_S, "GL_TEXTURE_WRAP_S"},
    {GL_TEXTURE_WRAP_T, "GL_TEXTURE_WRAP_T"},
    {GL_CLAMP, "GL_CLAMP"},
    {GL_REPEAT, "GL_REPEAT"},
    {0x812F, "GL_CLAMP_TO_EDGE"},
    {0x80E0, "GL_BGR"},
    {0x80E1, "GL_BGRA"},
    {0x8033, "GL_UNSIGNED_SHORT_4_4_4_4"},
    {0x8034, "GL_UNSIGNED_SHORT_5_5_5_1"},
    {GL_UNSIGNED_SHORT_5_6_5, "GL_UNSIGNED_SHORT_5_6_5"},
    {GL_MAX_VIEWPORT_DIMS, "GL_MAX_VIEWPORT_DIMS"},
};

// Small values mean different things per argument, so these have tables of their own.
constexpr EnumName blendFactorNames[] = {{GL_ZERO, "GL_ZERO"}, {GL_ONE, "GL_ONE"}};
// The value 1 is GL_LINES here but GL_ONE as a blend factor, so neither can go into enumNames.
constexpr EnumName primitiveNames[] = {
    {GL_POINTS, "GL_POINTS"},
    {GL_LINES, "GL_LINES"},
    {GL_LINE_LOOP, "GL_LINE_LOOP"},
    {GL_LINE_STRIP, "GL_LINE_STRIP"},
    {GL_TRIANGLES, "GL_TRIANGLES"},
    {GL_TRIANGLE_STRIP, "GL_TRIANGLE_STRIP"},
    {GL_TRIANGLE_FAN, "GL_TRIANGLE_FAN"},
    {GL_QUADS, "GL_QUADS"},
    {GL_QUAD_STRIP, "GL_QUAD_STRIP"},
    {GL_POLYGON, "GL_POLYGON"},
};
// These are bits to test one by one, not values to match. Their order here is the order of the
// names in a glClear line.
constexpr EnumName clearBitNames[] = {
    {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
    {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
    {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"},
    {GL_ACCUM_BUFFER_BIT, "GL_ACCUM_BUFFER_BIT"},
};

struct FakeGlState {
    // Starts at 1 because 0 is GL's default texture. Names are not reused before a reset, so a
    // deleted texture's name cannot come to mean a newer one.
    GLuint nextName = 1;
    GLuint bound = 0;
    bool hasExtensions = true;
    std::string extensions = fakeGlDefaultExtensions;
    // Generated and not yet deleted. Kept apart from images because a name has no image until its
    // first level 0 glTexImage2D.
    std::set<GLuint> live;
    std::map<GLuint, FakeGlImage> images;
    // In call order, and kept after their texture is deleted, so a test can still look at them.
    std::vector<FakeGlUpload> uploads;
    // What glGetIntegerv answers; llvmpipe's limits by default.
    std::map<GLenum, std::vector<GLint>> integers{{GL_MAX_VIEWPORT_DIMS, {16384, 16384}},
                                                  {GL_MAX_TEXTURE_SIZE, {16384}}};
    GLint packAlignment = 4;  // GL's default
};

FakeGlState& gl()
{
    static FakeGlState state;
    return state;
}

// Takes the table by reference so that its length is deduced. Null for an unlisted value leaves
// the fallback to the caller.
template <size_t N>
const char* lookUp(const EnumName (&table)[N], GLenum value)
{
    for (const EnumName& entry : table)
        if (entry.value == value)
            return entry.name;
    return nullptr;
}

// long long holds every GLint and GLuint value, so -1 is logged as "-1" and the largest GLuint is
// not turned negative.
std::string num(long long value)
{
    return std::to_string(value);
}

std::string flt(double value)
{
    // %g drops trailing zeros and keeps six significant digits: 1 gives "1", 0.5 gives "0.5", and
    // 0.1f gives "0.1" rather than its longer exact value. Expected log lines have to be written
    // in that form.
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// The readable name of a GL enum as the log writes it ("GL_RGB"), or its decimal value.
std::string fakeGlEnumName(GLenum value)
{
    // An internal format given as a component count, such as 3, is in no table and is logged as
    // "3".
    const char* name = lookUp(enumNames, value);
    return name ? name : num(value);
}

std::string blendFactor(GLenum value)
{
    // The factors 0 and 1 are found in the small table; the others, such as GL_SRC_ALPHA, come
    // from the common one.
    const char* name = lookUp(blendFactorNames, value);
    return name ? name : fakeGlEnumName(value);
}

std::string primitive(GLenum value)
{
    const char* name = lookUp(primitiveNames, value);
    return name ? name : num(value);
}

std::string clearBits(GLbitfield mask)
{
    // Each named bit is taken out of mask once written, so what is left at the end is the unnamed
    // part. GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | 1 gives
    // "GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT|1".
    std::string text;
    for (const EnumName& bit : clearBitNames) {
        if (mask & bit.value) {
            text += text.empty() ? "" : "|";
            text += bit.name;
            mask &= ~bit.value;
        }
    }
    // An empty mask still needs an argument in the line, so it is logged as "0".
    if (mask != 0 || text.empty())
        text += (text.empty() ? "" : "|") + num(mask);
    return text;
}

std::string data(const void* pointer)
{
    // An address differs from run to run and could not be compared in a test, so only its being
    // null or not is logged. The pixels themselves go into FakeGlUpload.
    return pointer ? "pixels" : "null";
}

// Joins the arguments with commas and no spaces; an empty list gives "glEnd()". The list's length
// is fixed where the call is written, which is why glDeleteTextures builds its own line.
void record(const char* name, std::initializer_list<std::string> args)
{
    std::string line = name;
    line += '(';
    bool first = true;
    for (const std::string& arg : args) {
        line += first ? "" : ",";
        line += arg;
        first = false;
    }
    line += ')';
    logCall(line);
}

int componentCount(GLenum format)
{
    switch (format) {
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB:
    case 0x80E0: return 3;
    case GL_RGBA:
    case 0x80E1: return 4;
    // One component: GL_LUMINANCE, GL_ALPHA and GL_RED among others.
    default: return 1;
    }
}

int bytesPerTexel(GLenum format, GLenum type)
{
    // The packed types hold a whole texel in 16 bits, so the format does not count: GL_RGB takes 2
    // bytes as 5_6_5 but 3 as GL_UNSIGNED_BYTE. The default covers the four-byte types, such as
    // GL_FLOAT.
    switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case 0x8033:
    case 0x8034: return 2;
    case GL_UNSIGNED_BYTE:
    case GL_BYTE: return componentCount(format);
    case GL_UNSIGNED_SHORT:
    case GL_SHORT: return 2 * componentCount(format);
    default: return 4 * componentCount(format);
    }
}

// The host leaves GL's unpack state at its defaults: rows padded to 4 bytes, no row length.
constexpr size_t unpackAlignment = 4;

// The rectangle's rows as the default unpack state lays them out, copied without padding.
std::vector<uint8_t> packedCopy(const void* pixels, GLsizei width, GLsizei height, int texelBytes)
{
    std::vector<uint8_t> bytes;
    // Null is how glTexImage2D is asked for storage without data; the empty result tells the
    // callers that no pixels came.
    if (!pixels || width <= 0 || height <= 0)
        return bytes;
    const size_t rowBytes = size_t(width) * texelBytes;
    // Rounds the row up to the alignment. Three GL_RGB byte texels are 9 bytes with a stride of
    // 12, so two rows are read at offsets 0 and 12 and stored as 18 bytes.
    const size_t stride = (rowBytes + unpackAlignment - 1) / unpackAlignment * unpackAlignment;
    bytes.resize(rowBytes * height);
    // Reads rowBytes per row, not stride, so the source need not have padding after its last row.
    for (GLsizei row = 0; row < height; ++row)
        memcpy(&bytes[row * rowBytes], static_cast<const uint8_t*>(pixels) + row * stride, rowBytes);
    return bytes;
}

// Lays a glTexSubImage2D rectangle over the stored image, so that fakeGlImage shows what the
// texture holds after partial updates. A rectangle skipped here is still listed among the uploads.
void patchImage(const FakeGlUpload& upload)
{
    auto found = gl().images.find(upload.texture);
    if (found == gl().images.end() || upload.level != 0 || upload.bytes.empty())
        return;
    FakeGlImage& image = found->second;
    const int texelBytes = bytesPerTexel(upload.format, upload.type);
    // The image is raw bytes and nothing is converted, so the texel sizes must agree. The bounds
    // checks keep the copy below inside image.bytes.
    if (texelBytes != image.bytesPerTexel || upload.x < 0 || upload.y < 0 || upload.x + upload.width > image.width ||
        upload.y + upload.height > image.height)
        return;
    const size_t rowBytes = size_t(upload.width) * texelBytes;
    // In an image 8 texels wide with 2 bytes each, a patch at x 2, y 1 starts at byte (1 * 8 + 2)
    // * 2 = 20.
    for (GLsizei row = 0; row < upload.height; ++row)
        memcpy(&image.bytes[(size_t(upload.y + row) * image.width + upload.x) * texelBytes],
               &upload.bytes[row * rowBytes], rowBytes);
}

}  // namespace

void fakeGlReset(const char* extensions)
{
    // Names start from 1 again and the integer limits return to their defaults. The shared call
    // log and fakeGlRecording live outside this state and keep what they have.
    gl() = FakeGlState();
    // A std::string cannot hold null, so this flag keeps "no extension string" apart from an empty
    // one.
    gl().hasExtensions = extensions != nullptr;
    gl().extensions = extensions ? extensions : "";
}

void fakeGlSetInteger(GLenum name, std::vector<GLint> values)
{
    // Replaces the whole answer until the next reset. glGetIntegerv copies all the values, so give
    // as many as the caller has room for: two for GL_MAX_VIEWPORT_DIMS, one for
    // GL_MAX_TEXTURE_SIZE.
    gl().integers[name] = std::move(values);
}

const std::vector<FakeGlUpload>& fakeGlUploads()
{
    // A reference to the growing list, not a snapshot: later uploads append to it and may move its
    // elements, and a reset empties it.
    return gl().uploads;
}

const FakeGlImage* fakeGlImage(GLuint texture)
{
    // Null for a name that was generated but never given an image, and for a deleted one. Map
    // elements stay in place as others are added, so the pointer lasts until its texture is
    // deleted or the state is reset.
    auto found = gl().images.find(texture);
    return found == gl().images.end() ? nullptr : &found->second;
}

GLuint fakeGlBoundTexture()
{
    return gl().bound;
}

std::vector<GLuint> fakeGlLiveTextures()
{
    // The set is sorted and names count upwards, so the result is in order of creation.
    return std::vector<GLuint>(gl().live.begin(), gl().live.end());
}

extern "C" {

void glGenTextures(GLsizei n, GLuint* textures)
{
    for (GLsizei i = 0; i < n; ++i) {
        // Done whether or not recording is on, as callers need distinct, nonzero names either way.
        textures[i] = gl().nextName++;
        gl().live.insert(textures[i]);
    }
    if (fakeGlRecording)
        record("glGenTextures", {num(n)});
}

void glDeleteTextures(GLsizei n, const GLuint* textures)
{
    for (GLsizei i = 0; i < n; ++i) {
        gl().live.erase(textures[i]);
        gl().images.erase(textures[i]);
        // As in GL, deleting the bound texture puts the binding back to 0.
        if (gl().bound == textures[i])
            gl().bound = 0;
    }
    if (!fakeGlRecording)
        return;
    // The count comes first, then the names: deleting textures 3 and 4 logs
    // "glDeleteTextures(2,3,4)".
    std::string line = "glDeleteTextures(" + num(n);
    for (GLsizei i = 0; i < n; ++i)
        line += "," + num(textures[i]);
    logCall(line + ")");
}

void glBindTexture(GLenum target, GLuint texture)
{
    if (target == GL_TEXTURE_2D)
        gl().bound = texture;
    if (fakeGlRecording)
        record("glBindTexture", {fakeGlEnumName(target), num(texture)});
}

void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    if (fakeGlRecording)
        record("glTexParameteri", {fakeGlEnumName(target), fakeGlEnumName(pname), fakeGlEnumName(GLenum(param))});
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels)
{
    // Returns before the pixels are copied, so with recording off fakeGlImage does not learn of
    // this call.
    if (!fakeGlRecording)
        return;
    record("glTexImage2D", {fakeGlEnumName(target), num(level), fakeGlEnumName(GLenum(internalFormat)), num(width),
                            num(height), num(border), fakeGlEnumName(format), fakeGlEnumName(type), data(pixels)});
    const int texelBytes = bytesPerTexel(format, type);
    // The leading false marks a whole image, where glTexSubImage2D passes true. The texture is the
    // one bound now; a later bind does not alter the entry.
    FakeGlUpload upload{false,
                        gl().bound,
                        level,
                        internalFormat,
                        0,
                        0,
                        width,
                        height,
                        format,
                        type,
                        packedCopy(pixels, width, height, texelBytes)};
    // Only level 0 is kept as an image; other levels appear in the log and the uploads alone.
    if (level == 0 && width >= 0 && height >= 0) {
        FakeGlImage& image = gl().images[gl().bound];
        image.width = width;
        image.height = height;
        image.bytesPerTexel = texelBytes;
        image.bytes = upload.bytes;
        // Without data upload.bytes is empty, and this fills the image with zeros: 16 bytes for 4
        // x 2 RGB565 texels. With data the size is already right.
        image.bytes.resize(size_t(width) * height * texelBytes);
    }
    gl().uploads.push_back(std::move(upload));
}

void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const GLvoid* pixels)
{
    if (!fakeGlRecording)
        return;
    record("glTexSubImage2D", {fakeGlEnumName(target), num(level), num(xoffset), num(yoffset), num(width), num(height),
                               fakeGlEnumName(format), fakeGlEnumName(type), data(pixels)});
    // The 0 after level stands in for the internal format, which this call does not take.
    FakeGlUpload upload{true,
                        gl().bound,
                        level,
                        0,
                        xoffset,
                        yoffset,
                        width,
                        height,
                        format,
                        type,
                        packedCopy(pixels, width, height, bytesPerTexel(format, type))};
    // Must come before the move below, which empties upload.
    patchImage(upload);
    gl().uploads.push_back(std::move(upload));
}

const GLubyte* glGetString(GLenum name)
{
    if (fakeGlRecording)
        record("glGetString", {fakeGlEnumName(name)});
    const char* text = nullptr;
    switch (name) {
    // The pointer is into the state's own string, so it is good only until the next fakeGlReset.
    case GL_EXTENSIONS: text = gl().hasExtensions ? gl().extensions.c_str() : nullptr; break;
    case GL_VENDOR: text = "Tessival test"; break;
    case GL_RENDERER: text = "recording stand-in"; break;
    case GL_VERSION: text = "1.1"; break;
    default: break;
    }
    return reinterpret_cast<const GLubyte*>(text);
}

void glGetIntegerv(GLenum name, GLint* params)
{
    if (fakeGlRecording)
        record("glGetIntegerv", {fakeGlEnumName(name)});
    auto found = gl().integers.find(name);
    // A name without an entry leaves params as it was. Screen::probe sets its variables to 0
    // first, so it then reads 0.
    if (found != gl().integers.end())
        std::copy(found->second.begin(), found->second.end(), params);
}

GLenum glGetError()
{
    if (fakeGlRecording)
        record("glGetError", {});
    // No call here ever fails, so makeSharpTexture's loop over old errors stops at its first
    // query. To make it refuse a size, lower GL_MAX_TEXTURE_SIZE with fakeGlSetInteger.
    return GL_NO_ERROR;
}

void glEnable(GLenum cap)
{
    if (fakeGlRecording)
        record("glEnable", {fakeGlEnumName(cap)});
}

void glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (fakeGlRecording)
        record("glBlendFunc", {blendFactor(sfactor), blendFactor(dfactor)});
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (fakeGlRecording)
        record("glViewport", {num(x), num(y), num(width), num(height)});
}

void glMatrixMode(GLenum mode)
{
    if (fakeGlRecording)
        record("glMatrixMode", {fakeGlEnumName(mode)});
}

void glLoadIdentity()
{
    if (fakeGlRecording)
        record("glLoadIdentity", {});
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    // Whole numbers lose their decimals: Screen::draw in a 640 x 480 window logs
    // "glOrtho(0,640,480,0,0,1)".
    if (fakeGlRecording)
        record("glOrtho", {flt(left), flt(right), flt(bottom), flt(top), flt(zNear), flt(zFar)});
}

void glClear(GLbitfield mask)
{
    if (fakeGlRecording)
        record("glClear", {clearBits(mask)});
}

void glBegin(GLenum mode)
{
    if (fakeGlRecording)
        record("glBegin", {primitive(mode)});
}

void glEnd()
{
    if (fakeGlRecording)
        record("glEnd", {});
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    if (fakeGlRecording)
        record("glTexCoord2f", {flt(s), flt(t)});
}

void glVertex2i(GLint x, GLint y)
{
    if (fakeGlRecording)
        record("glVertex2i", {num(x), num(y)});
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    if (fakeGlRecording)
        record("glColor4f", {flt(red), flt(green), flt(blue), flt(alpha)});
}

void glPixelStorei(GLenum pname, GLint param)
{
    // Kept because glReadPixels spaces its rows by it. Unpack settings are only logged, as
    // packedCopy works from the defaults.
    if (pname == GL_PACK_ALIGNMENT)
        gl().packAlignment = param;
    if (fakeGlRecording)
        record("glPixelStorei", {fakeGlEnumName(pname), num(param)});
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels)
{
    if (fakeGlRecording)
        record("glReadPixels",
               {num(x), num(y), num(width), num(height), fakeGlEnumName(format), fakeGlEnumName(type), data(pixels)});
    // Other formats and types are logged but write nothing to the buffer.
    if (format != GL_RGB || type != GL_UNSIGNED_BYTE || !pixels)
        return;
    // Rows as GL writes them: bottom first, each padded to the pack alignment.
    const size_t alignment = size_t(gl().packAlignment);
    // A row of 5 pixels is 15 bytes: the pitch is 16 at the default alignment of 4, and 15 at the
    // 1 that Screen::readPicture sets.
    const size_t pitch = (size_t(width) * 3 + alignment - 1) / alignment * alignment;
    uint8_t* bytes = static_cast<uint8_t*>(pixels);
    for (GLsizei row = 0; row < height; ++row)
        for (GLsizei column = 0; column < width; ++column) {
            uint8_t* pixel = bytes + size_t(row) * pitch + size_t(column) * 3;
            // Red and green tell where a pixel came from: its window row counted from the bottom
            // and its column, each modulo 256. Reading from x 10, y 100, the pixel at row 2,
            // column 3 gets red 102 and green 13, so a test can detect a wrong offset or a missed
            // flip.
            pixel[0] = uint8_t(y + row);
            pixel[1] = uint8_t(x + column);
            pixel[2] = fakeGlReadBlue;
        }
}

}  // extern "C"
