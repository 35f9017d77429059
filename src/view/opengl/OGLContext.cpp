/*
 * Creates OpenGL contexts through Qt for a widget or for a short-lived probe, and keeps a stack
 * that decides which one is current. Create settles the wanted mode with ChoosePixelFormat, builds
 * the Qt context and writes what was really granted back into the mode. A Context draws to its
 * widget's window once there is one and to an offscreen surface until then. The push and pop
 * functions share one stack of counted entries and switch contexts through MakeCurrent and
 * ReleaseCurrent. The driver seam can make chosen steps fail, and those failures take the same
 * path as real ones.
 */
#include "view/opengl/OGLContext.h"

#include "view/opengl/GLDriver.h"
#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUCaps.h"
#include "view/opengl/Texture.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>
#include <QSize>
#include <QSurfaceFormat>
#include <QWidget>

#include <algorithm>

namespace OGL {

namespace {

// The compatibility profile keeps fixed-function calls such as glBegin and glTexEnv available; a
// core profile has none of them.
QSurfaceFormat compatibilityFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    return format;
}

// A number out of range falls back to the primary screen without a message. With no screen at all
// the result is null.
QScreen* screenAt(int screen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screen >= 0 && screen < screens.size())
        return screens.at(screen);
    return QGuiApplication::primaryScreen();
}

int primaryScreenNumber() {
    const int index = QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen());
    return index < 0 ? 0 : index;
}

} // namespace

int ScreenCount() { return QGuiApplication::screens().size(); }

// -1 asks for the primary screen and is accepted silently; other numbers out of range are logged
// first. With two screens, 0 and 1 pass unchanged and 2 ends as the primary screen.
int ValidScreen(int screen) {
    if (screen == -1)
        return primaryScreenNumber();
    if (screen < 0 || screen >= ScreenCount()) {
        qCCritical(Zelvo::GPU::lcDataView(), "Invalid screenNum: %d, switch to parimary screenNum\n", screen);
        return primaryScreenNumber();
    }
    return screen;
}

void* GetProcAddress(const char* name) {
    if (!name)
        return nullptr;
    if (const DriverSeam* seam = CurrentDriverSeam()) {
        if (seam->missingEntryPoints.count(name))
            return nullptr;
    }
    // Qt looks entry points up through a context, so null can mean that no context is current as
    // well as that the function is unknown.
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (!current)
        return nullptr;
    return reinterpret_cast<void*>(current->getProcAddress(name));
}

// Pass true for noGlError to leave the GL error unread. Otherwise an error is added in
// hexadecimal: GL_INVALID_OPERATION appears as [ 0x502 ].
void ReportError(Zelvo::GPU::GPUCaps* caps, const QString& message, bool noGlError) {
    QString code;
    if (!noGlError) {
        const GLenum error = DriverError();
        if (error != GL_NO_ERROR)
            code = QStringLiteral("[ 0x%1 ]").arg(static_cast<unsigned>(error), 0, 16);
    }
    QString text;
    if (caps && caps->Status() > 0) {
        // The arg call with several strings fills all places in one pass, so a percent sign
        // followed by a digit in the message or the driver's strings is not taken for a place
        // marker.
        text = QStringLiteral("ERROR: %1%2\nVideocard: %3 ( %4 : %5 )\n")
                   .arg(message, code, caps->Vendor(), caps->Renderer(), caps->Version());
        caps->ReplaceErrorMessage(text);
    } else {
        text = QStringLiteral("ERROR: %1%2\n").arg(message, code);
    }
    qCritical("%s", text.toLocal8Bit().constData());
}

// On success the context is current when the constructor returns. m_context is set only after
// every step has worked, so a null m_context means failure; the half-made context is then freed on
// return.
TempContext::TempContext(int screen) {
    Zelvo::GPU::GPUCaps* caps = Zelvo::GPU::GPUCaps::ForScreen(screen);
    const DriverSeam* seam = CurrentDriverSeam();
    if (seam && seam->failTempPixelFormat) {
        ReportError(caps, QStringLiteral("Can't OGL::TempContext->aglChoosePixelFormat"), false);
        return;
    }
    QScreen* target = screenAt(caps->Screen());
    // An empty attribute list: whatever the screen offers by default.
    const QSurfaceFormat format = compatibilityFormat();
    m_surface = std::make_unique<QOffscreenSurface>(target);
    m_surface->setFormat(format);
    m_surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    context->setScreen(target);
    if ((seam && seam->failTempContext) || !context->create() || !context->makeCurrent(m_surface.get())) {
        ReportError(caps, QStringLiteral("Can't OGL::TempContext->aglCreateContext"), false);
        return;
    }
    m_context = std::move(context);
}

// The context is released and destroyed before the surface it was current on. No context is
// current afterwards, so a caller that needs another one has to make it current again.
TempContext::~TempContext() {
    if (m_context)
        m_context->doneCurrent();
    m_context.reset();
    m_surface.reset();
}

DisplayMode GetScreenMode(int screen) {
    DisplayMode mode;
    // These values are what the caller gets when there is no screen: -1 for the sizes and the
    // colour depth, 0 for the channels.
    mode.width = mode.height = mode.colorBits = -1;
    mode.redBits = mode.greenBits = mode.blueBits = mode.alphaBits = 0;
    const int number = ValidScreen(screen);
    QScreen* target = screenAt(number);
    if (!target)
        return mode;
    mode.width = target->size().width();
    mode.height = target->size().height();
    mode.colorBits = target->depth();
    switch (mode.colorBits) {
    case 32: mode.redBits = mode.greenBits = mode.blueBits = mode.alphaBits = 8; break;
    case 24: mode.redBits = mode.greenBits = mode.blueBits = 8; break;
    case 16:
        mode.redBits = 5;
        mode.greenBits = 6;
        mode.blueBits = 5;
        break;
    // The unusual depth is kept in colorBits and only the channel sizes stay 0. A depth of 30, for
    // example, is logged and returned that way.
    default:
        qCCritical(Zelvo::GPU::lcDataView(), "Invalid ColorBpp:%d for screenNum: %d\n", mode.colorBits, number);
        break;
    }
    return mode;
}

// -1 means no preference: depth becomes 16 or 24 by colour depth, stencil 0. Explicit values are
// only lowered: 24 depth bits with 16-bit colour become 16, and 16 stencil bits become 8.
// colorBits must be settled before the call.
void AdjustDepthStencil(DisplayMode& mode) {
    if (mode.depthBits == -1)
        mode.depthBits = mode.colorBits < 24 ? 16 : 24;
    if (mode.stencilBits == -1)
        mode.stencilBits = 0;
    if (mode.depthBits >= 17 && mode.colorBits < 24) {
        qCWarning(Zelvo::GPU::lcDataView(), "Change Z-Buffer from %d to %d depth\n", mode.depthBits, 16);
        mode.depthBits = 16;
    }
    if (mode.stencilBits >= 9) {
        qCWarning(Zelvo::GPU::lcDataView(), "Change S-Buffer from %d to %d depth\n", mode.stencilBits, 8);
        mode.stencilBits = 8;
    }
}

// Reads the plain fields, not the attribute list. Below 24 bits the split is 5, 6 and 5, which
// adds up to 16.
QSurfaceFormat PixelFormat::ToSurfaceFormat() const {
    QSurfaceFormat format = compatibilityFormat();
    if (colorBits >= 32) {
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        format.setAlphaBufferSize(8);
    } else if (colorBits >= 24) {
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
    } else {
        format.setRedBufferSize(5);
        format.setGreenBufferSize(6);
        format.setBlueBufferSize(5);
    }
    format.setSwapBehavior(doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    format.setDepthBufferSize(depthBits);
    format.setStencilBufferSize(stencilBits);
    return format;
}

// Changes the context's own mode: colour is raised to at least 16 bits first, because
// AdjustDepthStencil picks the depth from it.
PixelFormat ChoosePixelFormat(Context& context) {
    DisplayMode& mode = context.Mode();
    if (mode.colorBits < 16)
        mode.colorBits = 16;
    AdjustDepthStencil(mode);
    PixelFormat pixel;
    // Sizes follow their attribute as a second entry, flags stand alone, and kEnd closes the list.
    // With 32-bit colour, double buffering, depth 24 and no stencil it reads kBackingStore,
    // kNoRecovery, kColorSize, 32, kDoubleBuffer, kDepthSize, 24, kEnd.
    auto add = [&pixel](PixelAttribute a) { pixel.attributes.push_back(static_cast<int>(a)); };
    add(PixelAttribute::kBackingStore);
    add(PixelAttribute::kNoRecovery);
    add(PixelAttribute::kColorSize);
    pixel.attributes.push_back(mode.colorBits);
    if (mode.doubleBuffer)
        add(PixelAttribute::kDoubleBuffer);
    if (mode.stencilBits != 0) {
        add(PixelAttribute::kStencilSize);
        pixel.attributes.push_back(mode.stencilBits);
    }
    if (mode.depthBits != 0) {
        add(PixelAttribute::kDepthSize);
        pixel.attributes.push_back(mode.depthBits);
    }
    add(PixelAttribute::kEnd);
    pixel.colorBits = mode.colorBits;
    pixel.doubleBuffer = mode.doubleBuffer;
    pixel.depthBits = mode.depthBits;
    pixel.stencilBits = mode.stencilBits;
    const DriverSeam* seam = CurrentDriverSeam();
    pixel.valid = !(seam && seam->failPixelFormat);
    return pixel;
}

// The GL context and offscreen surface are handed to the Context only at the end, so after a
// failure it has gained neither. Its mode may already have been adjusted by ChoosePixelFormat.
bool Create(Context& context) {
    Zelvo::GPU::GPUCaps* caps = Zelvo::GPU::GPUCaps::ForWidget(context.Widget());
    const PixelFormat pixel = ChoosePixelFormat(context);
    DisplayMode& mode = context.Mode();
    if (!pixel.valid) {
        ReportError(caps,
                    QStringLiteral("OGL::Create, Unsupported PixelFormat( [%1] %2:%3_%4 )")
                        .arg(0)
                        .arg(mode.colorBits)
                        .arg(mode.depthBits)
                        .arg(mode.stencilBits),
                    false);
        return false;
    }
    QSurfaceFormat format = pixel.ToSurfaceFormat();
    // Waiting for the vertical retrace applies only outside windowed mode, and only if vsync is
    // set.
    format.setSwapInterval(mode.windowed ? 0 : (mode.vsync ? 1 : 0));
    QScreen* target = screenAt(caps->Screen());
    auto gl = std::make_unique<QOpenGLContext>();
    gl->setFormat(format);
    gl->setScreen(target);
    const DriverSeam* seam = CurrentDriverSeam();
    if ((seam && seam->failContext) || !gl->create()) {
        ReportError(caps, QStringLiteral("Can't OGL::CreateContext->CreateContext"), false);
        return false;
    }
    // The driver may grant something else than was asked for, so the mode is rewritten from the
    // real format. Qt reports an unspecified size as -1, which max turns into 0.
    const QSurfaceFormat got = gl->format();
    const int alpha = std::max(0, got.alphaBufferSize());
    mode.doubleBuffer = got.swapBehavior() != QSurfaceFormat::SingleBuffer;
    mode.colorBits = std::max(0, got.redBufferSize()) + std::max(0, got.greenBufferSize()) +
                     std::max(0, got.blueBufferSize()) + alpha;
    mode.depthBits = std::max(0, got.depthBufferSize());
    mode.stencilBits = std::max(0, got.stencilBufferSize());
    mode.alphaBits = alpha;
    // One average for the three colours: a 5-6-5 format has 16 / 3 = 5 bits for each here.
    mode.redBits = mode.greenBits = mode.blueBits = (mode.colorBits - alpha) / 3;
    auto offscreen = std::make_unique<QOffscreenSurface>(target);
    // Uses the granted format, because a context can be made current only on a surface with a
    // compatible format.
    offscreen->setFormat(got);
    offscreen->create();
    context.m_offscreen = std::move(offscreen);
    context.m_context = std::move(gl);
    return true;
}

// ---------------------------------------------------------------------------

Context::Context(const DisplayMode& mode, QWidget* widget)
    : m_mode(mode), m_widget(widget), m_cache(std::make_unique<Zelvo::GPU::MonotoneCache>()) {}

Context::~Context() {
    // Set first, so that the MakeCurrent calls made while the stack is unwound do not attach to
    // the window any more.
    m_closing = true;
    if (m_context) {
        if (!m_cache->IsEmpty())
            qCritical("MonotoneCache has texture object\n");
    }
    // PopContext undoes at most one push, and only if this context is on top; ForgetContext
    // removes the entries that remain. Both must run before m_context is reset, since popping
    // still makes contexts current or releases them.
    PopContext(this);
    ForgetContext(this);
    if (m_context) {
        if (QOpenGLContext::currentContext() == m_context.get())
            m_context->doneCurrent();
        m_context.reset();
    }
    m_offscreen.reset();
    // Comes after the GL context is gone, so textures have to be released earlier, while it still
    // exists; any left over are reported above.
    m_cache->Abandon();
}

void Context::AttachView() {
    // internalWinId only reports a native window that already exists, whereas winId would create
    // one as a side effect.
    if (m_closing || !m_widget || !m_widget->isVisible() || !m_widget->internalWinId())
        return;
    QWindow* window = m_widget->windowHandle();
    if (window && window != m_view.data())
        m_view = window;
}

void Context::MakeCurrent() {
    if (!m_context)
        return;
    AttachView();
    // The offscreen surface lets GL calls work before the widget is shown or has a window.
    QSurface* surface = m_view ? static_cast<QSurface*>(m_view.data()) : m_offscreen.get();
    if (surface)
        m_context->makeCurrent(surface);
    // Nothing to update: the drawable follows the window on this platform.
}

void Context::ReleaseCurrent() {
    if (m_context && QOpenGLContext::currentContext() == m_context.get())
        m_context->doneCurrent();
}

void Context::Flush() {
    // Nothing is swapped between BeginPaint and EndPaint, so a half-drawn picture does not reach
    // the window.
    if (m_closing || !m_context || !m_widget || !m_widget->isVisible() || m_painting)
        return;
    if (m_widget->internalWinId()) {
        QWindow* before = m_view.data();
        AttachView();
        // The window can be new since the last MakeCurrent. The context must be current on it
        // before its buffers are swapped.
        if (m_view && m_view.data() != before)
            m_context->makeCurrent(m_view.data());
    }
    if (m_view)
        m_context->swapBuffers(m_view.data());
}

bool Context::BeginPaint() {
    if (!m_context)
        return false;
    // A flag and not a count: the first EndPaint ends the painting, however often BeginPaint was
    // called.
    m_painting = true;
    return true;
}

void Context::EndPaint(bool flush) {
    if (!m_context || !m_painting)
        return;
    // Has to be cleared before Flush, which returns at once while it is set.
    m_painting = false;
    if (flush)
        Flush();
}

void Context::SetSize(const QSize& size) {
    if (size.width() != m_mode.width || size.height() != m_mode.height) {
        m_mode.width = size.width();
        m_mode.height = size.height();
        m_needsUpdate = true;
    }
}

// Lets go of the window. The context is released first because it may be current on that window;
// the next MakeCurrent attaches again if the widget is visible.
void Context::ClearDrawable() {
    if (m_closing || !m_context || !m_widget || !m_widget->internalWinId())
        return;
    if (QOpenGLContext::currentContext() == m_context.get())
        m_context->doneCurrent();
    m_view = nullptr;
}

void Context::ReleaseTextures(bool keep) {
    if (!keep)
        m_cache->Clear();
}

// ---------------------------------------------------------------------------

namespace {

// count is the number of pushes of this entry not yet undone. A null context is never stored.
struct StackEntry {
    Context* context;
    int count;
};

std::vector<StackEntry>& contextStack() {
    // Created on first use (the initialisation is guarded), freed at exit.
    static std::vector<StackEntry> stack;
    return stack;
}

// Undoes one push of the top entry.
void undoTopPush() {
    std::vector<StackEntry>& stack = contextStack();
    StackEntry& top = stack.back();
    if (top.count > 1) {
        --top.count;
        top.context->MakeCurrent();
        return;
    }
    // The pointer is copied because pop_back ends the life of the entry that top refers to. The
    // leaving context is released before the one below becomes current.
    Context* leaving = top.context;
    stack.pop_back();
    leaving->ReleaseCurrent();
    if (!stack.empty())
        stack.back().context->MakeCurrent();
}

} // namespace

// Another context on top loses one push before the new one goes on. If A was pushed once, pushing
// B leaves only B; if A was pushed twice, A stays below with count 1 and is current again once B
// is popped. Null adds nothing and only undoes one push of the top.
void PushContext(Context* context) {
    std::vector<StackEntry>& stack = contextStack();
    if (!stack.empty() && stack.back().context == context) {
        // Repeated even for the context already on top, since something outside the stack may have
        // made another one current.
        context->MakeCurrent();
        ++stack.back().count;
        return;
    }
    if (!stack.empty())
        undoTopPush();
    if (context) {
        context->MakeCurrent();
        stack.push_back({context, 1});
    }
}

bool PushContextChecked(Context* context) {
    PushContext(context);
    return true;
}

// Ignored unless the context is on top, so a pop out of order cannot take away another context's
// push.
void PopContext(Context* context) {
    std::vector<StackEntry>& stack = contextStack();
    if (stack.empty() || stack.back().context != context)
        return;
    undoTopPush();
}

void PopTopContext() {
    std::vector<StackEntry>& stack = contextStack();
    if (!stack.empty())
        undoTopPush();
}

Context* TopContext() {
    std::vector<StackEntry>& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

int TopContextCount() {
    std::vector<StackEntry>& stack = contextStack();
    return stack.empty() ? 0 : stack.back().count;
}

// Counts entries, not pushes: one context pushed three times in a row is one entry.
int ContextStackSize() { return static_cast<int>(contextStack().size()); }

// Removes every entry, because a context can have more than one: push A twice, then B, then A
// again, and A is there twice. It does not change which context is current.
void ForgetContext(Context* context) {
    std::vector<StackEntry>& stack = contextStack();
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [context](const StackEntry& e) { return e.context == context; }),
                stack.end());
}

} // namespace OGL
