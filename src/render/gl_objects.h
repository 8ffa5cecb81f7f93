// gl_objects.h: the few OpenGL 1.1 steps every texture of the host's takes.
//
// One way to make a texture, one to delete it, one "no texture" value, and the textured quad
// that every picture and sprite is drawn with. No state: the caller binds, enables and sets
// the projection.
#ifndef TESSIVAL_GL_OBJECTS_H
#define TESSIVAL_GL_OBJECTS_H

#include <GL/gl.h>

// glGenTextures never hands out 0, so it stands for "none yet", and deleting it is a no-op.
constexpr GLuint noTexture = 0;

// A new texture of w x h texels, bound, with filter for both minification and magnification;
// data may be null to leave the texels undefined until they are sent.
GLuint makeTexture(GLint filter, GLint internalFormat, int w, int h, GLenum format, GLenum type, const void* data);
// Deletes the texture if there is one and sets name to noTexture.
void deleteTexture(GLuint& name);
// Both filters of the bound texture.
void setTextureFilter(GLint filter);
// The rectangle (x, y, w, h) in window pixels, y down, showing the texture from (u0, v0) at
// its top left to (u1, v1) at its bottom right.
void drawQuad(int x, int y, int w, int h, float u0, float v0, float u1, float v1);

#endif
