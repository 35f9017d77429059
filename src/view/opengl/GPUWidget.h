#pragma once
// The widget the image view is drawn in with OpenGL: a native child window
// that owns one context record while it is shown on a screen whose card
// passed the capability check, and turns widget events into the six signals
// the viewports drawn in it connect to. Without a context it paints, with the
// ordinary painter, the text that explains why. It also keeps the current
// context and capabilities for the draw stages and a small cursor stack.
//
// GL work happens only inside PaintGPU or between MakeCurrent and
// DoneCurrent, on the widget's own thread.

#include "view/opengl/OGLContext.h"

#include <QColor>
#include <QCursor>
#include <QPointer>
#include <QWindow>
#include <QWidget>

#include <memory>
#include <vector>

namespace Zelvo {
namespace GPU {

class GPUCaps;
class cTexture;

class GPUWidget : public QWidget {
    Q_OBJECT
public:
    explicit GPUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GPUWidget() override;

    bool MakeCurrent();
    void DoneCurrent();
    // Releases the context's textures (unless keep) and tells the viewports.
    void ReleaseGPU(bool keep);
    bool HasContext() const;
    // Schedules a frame on the native window.
    void RequestUpdate();
    void SetAnimationTime(quint64 time) { m_animationTime = time; }
    quint64 AnimationTime() const { return m_animationTime; }
    // The capability record of the widget's screen.
    static GPUCaps* GetCaps(QWidget* widget);
    int ScreenNumber() const;
    // The requirement check of the widget's screen (probed once per screen).
    bool CheckRequiredCaps();

    void PushCursor();
    void PopCursor();
    void ApplyCursor();
    void SetWidgetCursor(const QCursor& cursor);
    int CursorDepth() const { return static_cast<int>(m_cursors.size()); }

    OGL::Context* CurrentContext() const { return m_currentContext; }
    GPUCaps* CurrentCaps() const { return m_currentCaps; }
    OGL::Context* ContextRecord() const { return m_context.get(); }
    const OGL::DisplayMode& Mode() const { return m_mode; }
    bool FullRepaint() const { return m_fullRepaint; }

    // State of the draw stages.
    cTexture* BoundTexture() const { return m_boundTexture; }
    QColor EffectColor() const { return m_effectColor; }
    float ShapeDepth() const { return m_shapeDepth; }

    // The GL state every frame starts from; run once per new context.
    void InitGLState();

    QPaintEngine* paintEngine() const override;

signals:
    void ResizeGPU(int width, int height);
    void VisibleChanged(bool visible);
    void ScreenChanged();
    void CleanupGPU(bool keep);
    void TestPaintGPU(bool full, int* paintCount, int* flushCount);
    void PaintGPU();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // One GL frame: the test-paint and paint signals with the context current.
    virtual void RenderFrame();

private:
    void EnableNativePaint();
    void DisableNativePaint();
    void SetContext(std::unique_ptr<OGL::Context> record);
    void UpdateSize();
    void PaintPass();
    void AfterPop();
    void WatchWindow();

    struct CursorEntry {
        bool hadCursor;
        QCursor cursor;
    };

    // The context record (null while there is none).
    std::unique_ptr<OGL::Context> m_context;
    OGL::DisplayMode m_mode;
    bool m_fullRepaint = true;
    OGL::Context* m_currentContext = nullptr;
    GPUCaps* m_currentCaps = nullptr;
    quint64 m_animationTime = 0;
    cTexture* m_boundTexture = nullptr;
    QColor m_effectColor;
    float m_shapeDepth = 0.0f;
    std::vector<CursorEntry> m_cursors;
    QPointer<QWindow> m_watchedWindow;
};

} // namespace GPU
} // namespace Zelvo
