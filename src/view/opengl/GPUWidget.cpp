/*
 * Runs a native child widget that draws with GL while it owns a context and with the ordinary
 * painter otherwise. Show checks the card and creates the context, Hide releases it, and paint
 * events or update requests on the native window lead to RenderFrame. A frame pushes the context,
 * sets up pending GL state, asks the viewports through signals whether to paint, and pops it
 * again. The current context and capabilities follow a context stack shared with other code, so
 * they are refreshed after a pop.
 */
#include "view/opengl/GPUWidget.h"

#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUCaps.h"
#include "view/opengl/Texture.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QThread>
#include <QWindow>

namespace Zelvo {
namespace GPU {

GPUWidget::GPUWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags | Qt::MSWindowsOwnDC) {
    // -1 means not known yet; the first Show with a passing card fills these from the screen.
    m_mode.width = m_mode.height = m_mode.colorBits = -1;
    m_mode.redBits = m_mode.greenBits = m_mode.blueBits = m_mode.alphaBits = 0;
    m_mode.windowed = true;
    m_mode.doubleBuffer = true;
    m_mode.vsync = true;
    m_mode.depthBits = 24;
    m_mode.stencilBits = 0;
    // Gives the child a window handle of its own, which the update requests and exposure tests
    // below rely on.
    setAttribute(Qt::WA_NativeWindow);
    EnableNativePaint();
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    // Affects the explanatory text only: white on blue, in every colour group, so that it looks
    // the same when the window is inactive or disabled.
    QPalette p = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Highlight, Qt::blue);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(p);
    setFocusPolicy(Qt::WheelFocus);
    setFont(QFont(QStringLiteral("Arial"), 10));
}

GPUWidget::~GPUWidget() {
    if (m_context)
        m_context->SetClosing();
    // Textures and the viewports' GL objects must go while the context is current, and the pop
    // must come before the record is destroyed below. MakeCurrent is false without a context, and
    // then there is nothing to release.
    if (MakeCurrent() && m_context) {
        m_context->ReleaseTextures(false);
        emit CleanupGPU(false);
        OGL::PopContext(m_context.get());
        AfterPop();
    }
    m_context.reset();
    m_cursors.clear();
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

// A null engine tells Qt that the widget paints itself natively, which goes with WA_PaintOnScreen.
// QPainter works here only once DisableNativePaint has cleared that attribute.
QPaintEngine* GPUWidget::paintEngine() const { return nullptr; }

void GPUWidget::EnableNativePaint() {
    if (!testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
}

void GPUWidget::DisableNativePaint() {
    if (testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen, false);
        setAttribute(Qt::WA_NoSystemBackground, false);
    }
}

GPUCaps* GPUWidget::GetCaps(QWidget* widget) { return GPUCaps::ForWidget(widget); }

int GPUWidget::ScreenNumber() const { return GPUCaps::ScreenOfWidget(this); }

// The qualified name selects the free function; unqualified, the call would find this member
// instead.
bool GPUWidget::CheckRequiredCaps() { return Zelvo::GPU::CheckRequiredCaps(*GetCaps(this)); }

bool GPUWidget::HasContext() const { return m_context && m_context->GLContext(); }

// Moves the event filter to the present native window, as Qt can replace the handle. The QPointer
// turns null if the old window is already gone.
void GPUWidget::WatchWindow() {
    QWindow* window = windowHandle();
    if (window == m_watchedWindow.data())
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    if (window)
        window->installEventFilter(this);
}

bool GPUWidget::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the request, so Qt does not also handle it as a normal repaint.
    // Without a context it passes through, and the painter path draws the text.
    if (watched == m_watchedWindow.data() && event->type() == QEvent::UpdateRequest && HasContext()) {
        RenderFrame();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool GPUWidget::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) {
        emit ScreenChanged();
        return QWidget::event(event);
    }
    // With a context only hiding, activation and late updates matter; a Show that arrives then
    // takes the default branch and creates nothing.
    if (m_context) {
        switch (event->type()) {
        case QEvent::Hide:
            m_context->ClearDrawable();
            // The release has to happen between push and pop, before the record is destroyed; the
            // current pointers are then read afresh from the stack.
            if (MakeCurrent()) {
                ReleaseGPU(false);
                DoneCurrent();
            }
            m_context.reset();
            m_currentContext = OGL::TopContext();
            if (!m_currentContext)
                m_currentCaps = nullptr;
            emit VisibleChanged(false);
            return QWidget::event(event);
        case QEvent::WindowActivate:
            m_context->SetNeedsUpdate();
            return QWidget::event(event);
        case QEvent::UpdateLater:
            update();
            return true;
        default: return QWidget::event(event);
        }
    }
    if (event->type() == QEvent::Show) {
        EnableNativePaint();
        if (CheckRequiredCaps()) {
            // In windowed mode the screen's size is overwritten just below and only its colour
            // depths last: a 400 x 300 widget on a 1920 x 1080 screen gets 400 x 300.
            if (m_mode.width < 0 || m_mode.height < 0 || m_mode.colorBits < 0) {
                const OGL::DisplayMode screen = OGL::GetScreenMode(ScreenNumber());
                m_mode.width = screen.width;
                m_mode.height = screen.height;
                m_mode.colorBits = screen.colorBits;
                m_mode.redBits = screen.redBits;
                m_mode.greenBits = screen.greenBits;
                m_mode.blueBits = screen.blueBits;
                m_mode.alphaBits = screen.alphaBits;
            }
            if (m_mode.windowed) {
                m_mode.width = width();
                m_mode.height = height();
            }
            SetContext(std::make_unique<OGL::Context>(m_mode, this));
        }
        // Reached after a failed check and after a failed creation alike; paintEvent can then use
        // the ordinary painter for the message.
        if (!HasContext())
            DisableNativePaint();
        WatchWindow();
        emit VisibleChanged(true);
        return QWidget::event(event);
    }
    return QWidget::event(event);
}

// Replaces the record, keeping the old one alive until the new one has been tried. If creation
// fails both are gone and HasContext is false. If the old one was on top of the stack, a
// successful new one takes its place there.
void GPUWidget::SetContext(std::unique_ptr<OGL::Context> record) {
    std::unique_ptr<OGL::Context> old = std::move(m_context);
    const bool oldOnTop = old && OGL::TopContext() == old.get();
    // Put back into the member for a moment, because ReleaseGPU and the CleanupGPU receivers work
    // on the widget's present context.
    if (old) {
        // The old record's textures go while it is current.
        m_context = std::move(old);
        if (oldOnTop) {
            ReleaseGPU(false);
            OGL::PopTopContext();
        } else {
            OGL::PushContext(m_context.get());
            ReleaseGPU(false);
            OGL::PopContext(m_context.get());
        }
        old = std::move(m_context);
        if (!old->IsClosing())
            old->ClearDrawable();
    }
    m_context = std::move(record);
    if (OGL::Create(*m_context)) {
        old.reset();
        if (oldOnTop)
            OGL::PushContext(m_context.get());
    } else {
        m_context.reset();
        old.reset();
    }
}

void GPUWidget::paintEvent(QPaintEvent* event) {
    if (HasContext()) {
        RenderFrame();
        return;
    }
    // Has to come before the QPainter is opened, since paintEngine returns null for native
    // painting.
    DisableNativePaint();
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawText(QRect(1, 1, width(), height()), Qt::AlignLeft | Qt::TextWordWrap,
                     GetCaps(this)->GetErrorMessage());
}

void GPUWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateSize();
}

void GPUWidget::UpdateSize() {
    // Sent on every resize, even if the size equals the stored mode and nothing below runs.
    emit ResizeGPU(width(), height());
    if (m_mode.windowed && (width() != m_mode.width || height() != m_mode.height)) {
        m_mode.width = width();
        m_mode.height = height();
        m_fullRepaint = true;
        if (m_context)
            m_context->SetSize(size());
        QWindow* window = windowHandle();
        if (window && window->isExposed())
            RequestUpdate();
    }
}

// Asks the native window for an update event, which eventFilter turns into a frame. Requests made
// before it is delivered merge into one. The filter is moved first, or an event on a new window
// would not reach RenderFrame.
void GPUWidget::RequestUpdate() {
    QWindow* window = windowHandle();
    if (window && window->isExposed()) {
        WatchWindow();
        window->requestUpdate();
    }
}

void GPUWidget::RenderFrame() {
    QWindow* window = windowHandle();
    if (testAttribute(Qt::WA_UpdatesDisabled) || !HasContext() || !window || !window->isExposed())
        return;
    // The same test as in UpdateSize, so that a frame arriving ahead of the resize event still
    // uses the right size.
    if (m_mode.windowed && (width() != m_mode.width || height() != m_mode.height)) {
        m_mode.width = width();
        m_mode.height = height();
        m_context->SetSize(size());
        m_fullRepaint = true;
    }
    if (!MakeCurrent())
        return;
    // A new context starts with GL's defaults and no picture, so the state is set once and a full
    // repaint forced.
    if (m_context->PendingInit() != 0) {
        InitGLState();
        m_context->SetPendingInit(0);
        m_fullRepaint = true;
    }
    PaintPass();
    // Balances the push in MakeCurrent, also when PaintPass gave up early.
    OGL::PopContext(m_context.get());
    AfterPop();
}

void GPUWidget::PaintPass() {
    if (!m_context->BeginPaint())
        return;
    int paint = 0, flush = 0;
    // The receivers raise the two counts. If paint stays 0, PaintGPU is not sent and m_fullRepaint
    // stays set for the next frame; flush is passed on to EndPaint separately.
    emit TestPaintGPU(m_fullRepaint, &paint, &flush);
    if (paint != 0) {
        emit PaintGPU();
        m_fullRepaint = false;
    }
    m_context->EndPaint(flush != 0);
}

// Another context may lie under the popped one, so the pointer is taken from the stack; the
// capabilities are dropped only when the stack is empty.
void GPUWidget::AfterPop() {
    m_currentContext = OGL::TopContext();
    if (!m_currentContext)
        m_currentCaps = nullptr;
}

// Pushes the context only when it returns true, so each success needs one DoneCurrent or pop, and
// a failure none. The capabilities are looked up anew each time, which follows a widget moved to
// another screen.
bool GPUWidget::MakeCurrent() {
    // A call from another thread leaves the current pointers untouched.
    if (QThread::currentThread() != thread()) {
        qCCritical(lcDataView(), "Attempt call GPU function from other thread\n");
        return false;
    }
    if (m_context) {
        OGL::PushContext(m_context.get());
        m_currentContext = m_context.get();
        m_currentCaps = GetCaps(this);
        return true;
    }
    m_currentContext = nullptr;
    m_currentCaps = nullptr;
    return false;
}

void GPUWidget::DoneCurrent() {
    if (!m_context)
        return;
    OGL::PopContext(m_context.get());
    AfterPop();
}

void GPUWidget::ReleaseGPU(bool keep) {
    if (!m_context)
        return;
    m_context->ReleaseTextures(keep);
    emit CleanupGPU(keep);
}

// Notes whether the widget had a cursor of its own, because cursor() otherwise reports the
// inherited one, and setting that on restore would cut the widget off from its parent's later
// changes.
void GPUWidget::PushCursor() { m_cursors.push_back({testAttribute(Qt::WA_SetCursor), cursor()}); }

void GPUWidget::PopCursor() {
    // Callers pair every pop with a push; an empty stack has nothing to restore.
    if (m_cursors.empty())
        return;
    // Copied, because pop_back destroys the element.
    const CursorEntry entry = m_cursors.back();
    m_cursors.pop_back();
    if (entry.hadCursor)
        setCursor(entry.cursor);
    else
        unsetCursor();
}

// Sets the top entry again without removing it, so a temporary cursor can be undone while the
// pushes stay paired.
void GPUWidget::ApplyCursor() {
    if (m_cursors.empty())
        return;
    const CursorEntry& entry = m_cursors.back();
    if (entry.hadCursor)
        setCursor(entry.cursor);
    else
        unsetCursor();
}

void GPUWidget::SetWidgetCursor(const QCursor& c) { setCursor(c); }

// Needs this widget's context current and m_currentCaps set, as RenderFrame arranges through
// MakeCurrent.
void GPUWidget::InitGLState() {
    glClearDepth(1.0);
    glClearStencil(0);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    // With depth writes off, clearing the depth buffer has no effect either until a stage turns
    // them on.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    using ActiveTexture = void (*)(GLenum);
    // Null if no probe has found the function; the loop below then does nothing.
    auto activeTexture = reinterpret_cast<ActiveTexture>(OGL::EntryPoint("glActiveTextureARB"));
    const int units = m_currentCaps ? m_currentCaps->MaxTextureUnits() : 1;
    // Texture switches, environment and matrix belong to the active unit, so each is selected in
    // turn: with 4 units, GL_TEXTURE0 to GL_TEXTURE0 + 3.
    for (int unit = 0; unit < units && activeTexture; ++unit) {
        activeTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    // The loop ends on the last unit; later texture calls expect unit 0.
    if (activeTexture)
        activeTexture(GL_TEXTURE0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The loop leaves the texture matrix selected, and later matrix calls would change that one.
    glMatrixMode(GL_MODELVIEW);
}

} // namespace GPU
} // namespace Zelvo
