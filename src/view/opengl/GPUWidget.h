#pragma once
// What the library zelvo_view_opengl (src/view/opengl) holds: openGL on Qt's
// contexts: display modes and pixel formats, the context stack, per-screen GPU
// capabilities and the required set, textures with locks, shared flat tiles,
// repacking and the texture heap, and the GPU widget (a native child window
// with its frame protocol and fixed-function draw stages); GL messages log
// under "lib.dv".
//
// The widget the image view is drawn in with OpenGL: a native child window
// that owns one context record while it is shown on a screen whose card
// passed the capability check, and turns widget events into the six signals
// the viewports drawn in it connect to. Without a context it paints, with the
// ordinary painter, the text that explains why. It also keeps the current
// context and capabilities for the draw stages and a small cursor stack.
//
// GL work happens only inside PaintGPU or between MakeCurrent and
// DoneCurrent, on the widget's own thread.
//
// Errors in the GL view: it throws nothing of its own and catches nothing.
// What the screen or the card does not offer (a colour depth, an extension, an
// extension string, a texture that is not created or locked as asked, a call
// from another thread) is one critical line in "lib.dv" (depth and stencil
// changes are warnings), the GL error report "ERROR: ..." and a context
// destroyed with textures still cached are critical lines in Qt's default
// category; without a usable context the widget paints the text that explains
// why. A broken contract of the texture code ends the process through qFatal:
// an unknown texture format, a conversion between texture formats that has
// none, a full texture heap, an invalid heap pointer, a heap reset while a
// block is in use.

#include "view/opengl/OGLContext.h"
#include "base/RectRegion.h"

#include <QColor>
#include <QCursor>
#include <QPointer>
#include <QWindow>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Zelvo {
namespace GPU {

class GPUCaps;
class cTexture;

// One texture tile for the image stages: its corners in viewport pixels
// (top-left, top-right, bottom-right, bottom-left as x, y pairs), its
// texture, the used part of the texture in texels, and the anchor of the
// grid (the image's top-left in viewport pixels, the same for every tile of
// one draw).
struct StageTile {
    float corners[8] = {};
    cTexture* texture = nullptr;
    int usedWidth = 0;
    int usedHeight = 0;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
};

// The set-up arguments of an image stage; each kind reads its own.
struct ImageStageArgs {
    cTexture* texture = nullptr;  // grid (kinds 0, 5, 6, 8) or checker (kind 1)
    float opacity = 1.0f;         // kinds 1, 2, 7
    unsigned format = 7;          // texture format code of the tiles (kinds 2, 7)
    QColor effectColor;           // kinds 5, 6, 8
    bool inside = false;          // kinds 6, 8
};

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

    // Draw stages. The caller has the context current and its capabilities
    // passed the check.
    // Clip mask: the mask's area is drawn between Begin and End into the
    // depth buffer; the items after End draw only where it was drawn (depth
    // 1.0: inside) or where it was not (0.0).
    void BeginClipMask(bool clear, float depth);
    void EndClipMask();
    void DisableClipMask();
    void FillMaskRects(const Zelvo::Detail::RectRegion& region);
    // Image stage of a kind 0..9: set-up (false: draw nothing, no end),
    // one call per tile, end.
    bool ImageStageSetup(int kind, const ImageStageArgs& args);
    void ImageStageTile(int kind, const StageTile& tile);
    void ImageStageEnd(int kind);
    // Shape stages; points are x, y pairs in viewport pixels. The stipple
    // word has the pattern in bits 0-15 and the repeat factor in bits 16-23.
    void DrawDots(const float* xy, int count, const QColor& color);
    void DrawInvertedDots(const float* xy, int count);
    void DrawLines(const float* xy, int count, bool strip, const QColor& color, quint32 stipple, float width);
    void DrawStripeLines(const float* xy, int count, bool strip, cTexture* stripes, const QColor& color);
    // A closed outline (a strip whose last point is its first) in the stripe
    // pattern laid along the outline rather than across the screen, so that
    // every stripe has the same length, round the corners too: the pattern
    // is stretched to hold a whole number of repeats in the outline's length
    // (in pixels, the longer axis of each side). stripeWidth: the texture's
    // stripe width in texels (StripeWidth).
    void DrawStripeOutline(const float* xy, int count, cTexture* stripes, const QColor& color, int stripeWidth);
    void DrawInvertedLines(const float* xy, int count, bool strip, quint32 stipple, float width);
    void FillQuad(const float corners[8], const QColor& color);
    void FillFan(const float centre[2], const float* rim, int count, const QColor& color);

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
    void DrawTile(const StageTile& tile, bool twoUnits);
    void ResetUnit(int unit);
    void InvertingPasses(const std::function<void()>& draw);
    // The stripe-line stage with texture coordinates st (s, t pairs in
    // texels) for the points.
    void StripeStage(const float* xy, const float* st, int count, bool strip, cTexture* stripes,
                     const QColor& color);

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
