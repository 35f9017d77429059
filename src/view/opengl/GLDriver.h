#pragma once
// The few driver answers the capability probe and the context code read,
// each through one function so that a test can stand in for the driver.
//
// Mesa's software rasteriser answers every question the same way on every
// machine; the seam supplies what it never does: other strings, smaller
// limits, another extension string, failed proxy textures, a missing entry
// point, a pixel format or a context that cannot be made. Production code
// never installs one.

#include <QByteArray>

#include <array>
#include <optional>
#include <set>
#include <string>

#include <qopengl.h>

namespace OGL {

struct DriverSeam {
    std::optional<QByteArray> vendor;
    std::optional<QByteArray> renderer;
    std::optional<QByteArray> version;
    std::optional<QByteArray> extensions;
    bool noExtensionString = false;        // glGetString(GL_EXTENSIONS) answers null
    std::optional<GLint> maxTextureSize;
    std::optional<GLint> maxTextureUnits;
    // Level-0 width of the 16 x 16 proxy texture per format code.
    std::array<std::optional<GLint>, 8> proxyWidth{};
    std::set<std::string> missingEntryPoints;
    bool failPixelFormat = false;          // ChoosePixelFormat finds nothing
    bool failContext = false;              // the context of a record cannot be made
    bool failTempPixelFormat = false;      // the same for the temporary context
    bool failTempContext = false;
};

// Installs the seam (null: the driver answers again). The seam must outlive
// its installation.
void SetDriverSeam(const DriverSeam* seam);
const DriverSeam* CurrentDriverSeam();

// glGetString with the seam's answer where it has one (null without a current
// context).
const char* DriverString(GLenum name);
// glGetIntegerv of one value.
GLint DriverInteger(GLenum name);
// Defines a 16 x 16 proxy texture of the format and reads back its width.
GLint ProxyTextureWidth(GLint internalFormat, GLenum format, GLenum type, int code);
// glGetError, 0 without a current context.
GLenum DriverError();

} // namespace OGL
