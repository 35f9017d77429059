#pragma once
// The GL context of a GPU widget and what surrounds it: the display-mode
// request, the pixel-format attribute list and its choice, the context
// record with its small state machine (current, painting, flushing), the
// process-wide stack of current contexts, a throw-away context for probing,
// the screen modes, entry-point lookup and the GL error report.
//
// A record's context is a QOpenGLContext (compatibility profile: the core
// profile has no extension string). It is current on the widget's native
// window while the widget is shown, and on an offscreen surface of its own
// while it is hidden. Contexts are never shared between widgets.

#include <QPointer>
#include <QString>
#include <QWindow>

#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QSize;
class QSurfaceFormat;
class QWidget;

namespace Zelvo {
namespace GPU {
class GPUCaps;
class MonotoneCache;
} // namespace GPU
} // namespace Zelvo

namespace OGL {

struct DisplayMode {
    int width = -1;        // -1: the screen's value
    int height = -1;
    int colorBits = -1;    // -1: the screen's depth
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    bool windowed = true;  // the drawable follows the widget; swap interval 0
    bool doubleBuffer = true;
    bool vsync = true;     // swap interval when not windowed
    int depthBits = 24;    // -1: AdjustDepthStencil chooses
    int stencilBits = 0;   // -1: none
};

// Names of the pixel-format attribute list, in the order the list is built.
enum class PixelAttribute : int {
    kEnd = 0,
    kDoubleBuffer = 5,
    kColorSize = 8,
    kDepthSize = 12,
    kStencilSize = 13,
    kNoRecovery = 72,
    kBackingStore = 76,
};

// A chosen pixel format: the attribute list (sizes follow their attribute,
// the list ends with kEnd) and the surface format made from it.
struct PixelFormat {
    std::vector<int> attributes;
    bool valid = false;
    int colorBits = 0;
    bool doubleBuffer = false;
    int depthBits = 0;
    int stencilBits = 0;

    QSurfaceFormat ToSurfaceFormat() const;
};

class Context;

// The entry point of the current context, or null.
void* GetProcAddress(const char* name);

// Logs a GL failure: the message with the pending GL error code and, once the
// screen's record is probed, the video card; the text then also becomes the
// record's error message.
void ReportError(Zelvo::GPU::GPUCaps* caps, const QString& message, bool noGlError);

// A context for probing, current while the object lives (on an offscreen
// surface of the screen). Context() is null when it could not be made.
class TempContext {
public:
    explicit TempContext(int screen);
    ~TempContext();
    TempContext(const TempContext&) = delete;
    TempContext& operator=(const TempContext&) = delete;

    QOpenGLContext* GLContext() const { return m_context.get(); }

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
};

// Number of screens and the screen number of -1 / an unknown number (logged).
int ScreenCount();
int ValidScreen(int screen);

// Width, height, colour bits and channel sizes of a screen (-1: primary).
DisplayMode GetScreenMode(int screen);
void AdjustDepthStencil(DisplayMode& mode);
// The pixel format for the record's request (colour below 16 raised to 16,
// depth and stencil adjusted first); not valid when none matches.
PixelFormat ChoosePixelFormat(Context& context);
// Gives the record its context; false (and the error report) on failure.
bool Create(Context& context);

class Context {
public:
    Context(const DisplayMode& mode, QWidget* widget);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    void MakeCurrent();
    void ReleaseCurrent();
    void Flush();
    bool BeginPaint();
    void EndPaint(bool flush);
    void SetSize(const QSize& size);
    void SetNeedsUpdate() { m_needsUpdate = true; }
    void ClearDrawable();
    void ReleaseTextures(bool keep);

    int PendingInit() const { return m_pendingInit; }
    void SetPendingInit(int value) { m_pendingInit = value; }
    DisplayMode& Mode() { return m_mode; }
    const DisplayMode& Mode() const { return m_mode; }
    QWidget* Widget() const { return m_widget; }
    bool IsPainting() const { return m_painting; }
    bool IsClosing() const { return m_closing; }
    void SetClosing() { m_closing = true; }
    bool NeedsUpdate() const { return m_needsUpdate; }
    QOpenGLContext* GLContext() const { return m_context.get(); }
    // The window the context draws to (null: its offscreen surface).
    QWindow* View() const { return m_view.data(); }
    Zelvo::GPU::MonotoneCache& Cache() { return *m_cache; }

private:
    friend bool Create(Context& context);
    // Attaches the context to the widget's native window when it is shown and
    // has one that is not the current view.
    void AttachView();

    int m_pendingInit = 2;
    DisplayMode m_mode;
    QWidget* m_widget = nullptr;
    bool m_painting = false;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_offscreen;
    QPointer<QWindow> m_view;
    bool m_closing = false;
    bool m_needsUpdate = true;
    std::unique_ptr<Zelvo::GPU::MonotoneCache> m_cache;
};

// The stack of current contexts (interface thread). Pushing the top again
// counts one more nesting; pushing another context first undoes one push of
// the top.
void PushContext(Context* context);
bool PushContextChecked(Context* context);  // the same, answering true
void PopContext(Context* context);           // only when it is on top
void PopTopContext();
Context* TopContext();
// Test support: the nesting count of the top entry (0 when empty) and the
// number of entries.
int TopContextCount();
int ContextStackSize();
// Removes every entry of a record that is being destroyed, also those below
// the top (a context pushed twice and then covered by another keeps an entry
// there), so that no later pop makes a destroyed record current.
void ForgetContext(Context* context);

} // namespace OGL
