// gl_objects.cpp: texture creation and deletion, and the textured quad.
#include "render/gl_objects.h"

GLuint makeTexture(GLint filter, GLint internalFormat, int w, int h, GLenum format, GLenum type, const void* data)
{
    GLuint name = noTexture;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Set for each new texture: GL's default minification filter needs mipmaps, and with level 0
    // alone the texture would be incomplete.
    setTextureFilter(filter);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, data);
    return name;
}

void deleteTexture(GLuint& name)
{
    if (name != noTexture)
        glDeleteTextures(1, &name);
    // Written back through the reference, so a second call does nothing.
    name = noTexture;
}

void setTextureFilter(GLint filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

void drawQuad(int x, int y, int w, int h, float u0, float v0, float u1, float v1)
{
    // Corners go round the rectangle, each after its texture coordinate: x = 10, w = 30 spans 10
    // to 40.
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2i(x, y);
    glTexCoord2f(u1, v0);
    glVertex2i(x + w, y);
    glTexCoord2f(u1, v1);
    glVertex2i(x + w, y + h);
    glTexCoord2f(u0, v1);
    glVertex2i(x, y + h);
    glEnd();
}
