/*
 * Answers questions about the GL driver, from a test seam first where one is installed. The
 * string, integer and proxy-width queries look in the one global seam pointer and turn to GL when
 * it holds no value for the question; the error query goes straight to GL. GL is called only with
 * a current context, so callers must be ready for null or 0.
 */
#include "view/opengl/GLDriver.h"

#include <QOpenGLContext>

namespace OGL {

namespace {
const DriverSeam* g_seam = nullptr;
}

void SetDriverSeam(const DriverSeam* seam) { g_seam = seam; }

const DriverSeam* CurrentDriverSeam() { return g_seam; }

const char* DriverString(GLenum name) {
    if (g_seam) {
        const std::optional<QByteArray>* over = nullptr;
        switch (name) {
        case GL_VENDOR: over = &g_seam->vendor; break;
        case GL_RENDERER: over = &g_seam->renderer; break;
        case GL_VERSION: over = &g_seam->version; break;
        case GL_EXTENSIONS:
            // Tested before the extension string, so the flag wins when both are set.
            if (g_seam->noExtensionString)
                return nullptr;
            over = &g_seam->extensions;
            break;
        default: break;
        }
        // Two tests: the name has a field in the seam, and that field is filled.
        if (over && *over)
            return (*over)->constData();
    }
    if (!QOpenGLContext::currentContext())
        return nullptr;
    return reinterpret_cast<const char*>(glGetString(name));
}

GLint DriverInteger(GLenum name) {
    if (g_seam) {
        if (name == GL_MAX_TEXTURE_SIZE && g_seam->maxTextureSize)
            return *g_seam->maxTextureSize;
        if (name == GL_MAX_TEXTURE_UNITS_ARB && g_seam->maxTextureUnits)
            return *g_seam->maxTextureUnits;
    }
    GLint value = 0;
    if (QOpenGLContext::currentContext())
        glGetIntegerv(name, &value);
    return value;
}

GLint ProxyTextureWidth(GLint internalFormat, GLenum format, GLenum type, int code) {
    if (g_seam && code >= 0 && code < 8 && g_seam->proxyWidth[static_cast<std::size_t>(code)])
        return *g_seam->proxyWidth[static_cast<std::size_t>(code)];
    if (!QOpenGLContext::currentContext())
        return 0;
    // A proxy target allocates no image: the driver only reports width 0 for a format it refuses,
    // or 16 here.
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, internalFormat, 16, 16, 0, format, type, nullptr);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

GLenum DriverError() {
    if (!QOpenGLContext::currentContext())
        return GL_NO_ERROR;
    return glGetError();
}

} // namespace OGL
