#pragma once
// What the GL tests share: the application on the X display, a stand-in for
// the driver installed for one test, a live context of a hidden widget, and
// texel read-back.

#include "support/MessageCapture.h"
#include "view/opengl/GLDriver.h"
#include "view/opengl/GPUCaps.h"
#include "view/opengl/OGLContext.h"
#include "view/opengl/Texture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QWidget>

#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace GLTest {

inline QApplication*& applicationSlot() {
    static QApplication* app = nullptr;
    return app;
}

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            FAIL() << "The GL tests need an X display (run them under xvfb-run)";
        // A display busy with many programs connecting at once refuses one
        // now and then: wait until it takes a connection (Qt would end the
        // process at the first refusal).
        for (int attempt = 0; attempt < 50; ++attempt) {
            xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
            const bool connected = !xcb_connection_has_error(connection);
            xcb_disconnect(connection);
            if (connected)
                break;
            ::usleep(100000);
        }
        static int argc = 1;
        static char name[] = "test_view_opengl";
        static char* argv[] = {name, nullptr};
        if (!applicationSlot()) {
            QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
            applicationSlot() = new QApplication(argc, argv);
        }
    }
};

// A stand-in for the driver for one test; the capability records probed
// while it is installed are forgotten at both ends.
class SeamScope {
public:
    SeamScope() { Zelvo::GPU::GPUCaps::ResetRegistryForTest(); }
    ~SeamScope() {
        OGL::SetDriverSeam(nullptr);
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    }
    OGL::DriverSeam& seam() { return m_seam; }
    void install() {
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
        OGL::SetDriverSeam(&m_seam);
    }

private:
    OGL::DriverSeam m_seam;
};

// The driver's extension string, read through a temporary context.
inline std::string liveExtensions() {
    OGL::TempContext temp(-1);
    const char* s = temp.GLContext() ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;
    return s ? s : "";
}

// The string without one whole word.
inline std::string withoutWord(std::string list, const std::string& word) {
    std::string out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(' ', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string w = list.substr(start, end - start);
        if (!w.empty() && w != word)
            out += (out.empty() ? "" : " ") + w;
        start = end + 1;
    }
    return out;
}

// The request of a windowed widget on the primary screen: its colour bits.
inline OGL::DisplayMode screenMode() {
    OGL::DisplayMode mode;
    mode.colorBits = OGL::GetScreenMode(-1).colorBits;
    return mode;
}

// A context record of a hidden widget (drawing on its offscreen surface),
// created and pushed; the screen's capabilities are checked first.
class LiveContext {
public:
    LiveContext() : m_widget(std::make_unique<QWidget>()), m_context(screenMode(), m_widget.get()) {
        m_checked = Zelvo::GPU::CheckRequiredCaps(*Zelvo::GPU::GPUCaps::ForWidget(m_widget.get()));
        m_created = OGL::Create(m_context);
        if (m_created)
            OGL::PushContext(&m_context);
    }
    ~LiveContext() {
        if (m_created) {
            OGL::PushContext(&m_context);
            m_context.ReleaseTextures(false);
            OGL::PopContext(&m_context);
            OGL::PopContext(&m_context);
        }
    }
    bool ok() const { return m_checked && m_created && QOpenGLContext::currentContext() == m_context.GLContext(); }
    OGL::Context& context() { return m_context; }
    QWidget& widget() { return *m_widget; }

private:
    std::unique_ptr<QWidget> m_widget;
    OGL::Context m_context;
    bool m_checked = false;
    bool m_created = false;
};

// Level 0 of a GL texture as B, G, R, A bytes.
inline std::vector<std::uint32_t> readTexels(GLuint name, int width, int height) {
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return texels;
}

inline std::uint32_t bgra(unsigned b, unsigned g, unsigned r, unsigned a) {
    return b | g << 8 | r << 16 | a << 24;
}

} // namespace GLTest
