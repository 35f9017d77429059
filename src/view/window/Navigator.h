#pragma once
// The navigator panel: a small GPU view of the whole image with a frame
// around the part the linked image window shows and a shade over the rest,
// a caption, and a row of zoom controls (an editable zoom list, minus and
// plus buttons, a zoom slider). Dragging the frame pans the window, a press
// outside it centres the window there; the controls set the window's zoom.
//
// The navigator follows one window through the window's multi viewport
// (SetMultiViewport, called by ImageWindow::SetNavigator). The images it
// shows are connected to its viewport by whoever owns them (the workspace,
// a tool or a filter through GetViewport()). Unlinked, or while the window
// has no image, the zoom controls are disabled and nothing is drawn over
// the thumbnail. Interface thread only.

#include "view/tools/ToolHost.h"
#include "view/viewport/Decoration.h"
#include "view/viewport/ViewGeometry.h"

#include "ui/widgets/ZelvoToolButtonStyle.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QComboBox;
class QLabel;
class QToolButton;
class ZelvoSlider;

namespace Zelvo {
namespace GPU {
class FastViewport;
class GPUWidget;
} // namespace GPU

namespace DataView {

class MultiViewport;

class Navigator : public QFrame, public ToolNavigator {
    Q_OBJECT

public:
    // The slider's range: 100 % sits in its middle.
    static constexpr int kSliderMinimum = 0;
    static constexpr int kSliderMaximum = 160000;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    void SetCaptionVisible(bool visible);
    // The navigator's status tip: it names the minus and plus buttons only
    // where they are shown (the modern styles hide them).
    QString HintText() const;
    // Links the navigator to a window's view model; null unlinks.
    void SetMultiViewport(MultiViewport* multiViewport);
    MultiViewport* GetMultiViewport() const { return m_multiViewport; }
    GPU::FastViewport* GetViewport() const override { return m_viewport; }
    GPU::GPUWidget* GetGPUWidget() const { return m_gpu; }

    // Window image size over navigator image size, per axis ((1, 1) when
    // they are equal or either is unknown).
    const DPoint& GetImageRatio() const override { return m_imageRatio; }
    bool IsFitted() const { return m_fitted; }
    bool IsDragging() const { return m_dragging; }
    const QColor& GetFrameColor() const { return m_frameColor; }
    const QColor& GetDragColor() const { return m_dragColor; }
    const QColor& GetShadeColor() const { return m_shadeColor; }
    // A colour with an alpha below 10 or above 240 shows no shade.
    void SetShadeColor(const QColor& color);
    GPU::Decoration& FrameDecoration() { return m_frame; }
    GPU::Decoration& ShadeDecoration() { return m_shade; }
    const QString& GetFitText() const { return m_fitText; }

    // The percentage a zoom-edit text asks for: the text up to its first '%'
    // read as a number in the locale, rounded to one decimal; false for
    // anything that is not a finite number.
    static bool ParseZoomText(const QString& text, const QLocale& locale, double* percent);
    // The zoom (1.0 = 100 %) as the edit shows it: "150%", "12.5%".
    static QString ZoomText(double zoom);
    // The slider value of a zoom, and the zoom of a slider value.
    static int SliderValueOfZoom(double zoom);
    static double ZoomOfSliderValue(int value);

public slots:
    void Retranslate();
    void OnResizeGPU(int width, int height);
    void OnDestroyedGPU();
    void OnSetBaseImage();
    void OnSyncVRect();
    void OnFitImage();
    void OnSyncImageZoomed(double zoom);
    void OnDefferedEndDrag();
    void OnSyncViewportEffectSchemeChanged(int code);
    void OnZoomEdit();
    void OnZoomSlider(int value);
    void OnZoomButtonOut();
    void OnZoomButtonIn();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool LinkedWithImage() const;
    void UpdateImageRatio();
    void SyncViewRect();
    void HideDecorations();
    void SetControlsEnabled(bool enabled);
    void ApplyCaptionFont();
    void UpdateListWidth();
    // A viewport point of the thumbnail as a point of the window's image.
    DPoint WindowImagePoint(const QPoint& position) const;

    GPU::GPUWidget* m_gpu = nullptr;
    GPU::FastViewport* m_viewport = nullptr;
    MultiViewport* m_multiViewport = nullptr;
    GPU::Decoration m_frame;
    GPU::Decoration m_shade;
    DPoint m_imageRatio{1.0, 1.0};
    bool m_fitted = false;
    bool m_dragging = false;
    DPoint m_grabOffset{0.0, 0.0};
    QColor m_frameColor{190, 60, 60, 255};
    QColor m_dragColor{0, 255, 0, 255};
    QColor m_shadeColor{128, 128, 128, 90};
    QString m_fitText;
    QLabel* m_caption = nullptr;
    QComboBox* m_zoomEdit = nullptr;
    ZelvoSlider* m_zoomSlider = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
    ZelvoToolButtonStyle m_buttonStyle;
};

} // namespace DataView
} // namespace Zelvo
