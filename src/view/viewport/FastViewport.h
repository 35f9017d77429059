#pragma once
// What the library zelvo_view_viewport (src/view/viewport) holds: the GPU
// viewport GPU::FastViewport: draw items (DrawItemGPU, DrawItemWO), the
// clip-mask item (ClipperItem), the texture grid of a pyramid level with its
// display conversion (monitor profile, ink copy, palettes, flat tiles, an
// upload budget per frame), the view geometry (pan, zoom ladder, mappings, a
// snapshot for other threads), VirtualImage, sources and decorations in draw
// order, effect schemes, the caption (DejaVu Sans, with its glow), painting
// with partial redraw; decorations with their shapes (dots, lines, areas,
// pies, images; nine draw modes, hit tests, dirty rectangles on an 8-pixel
// grain), the animated selection outline, and the 8-bit Gaussian blur
// (recursive and direct); src/view reads it for the scene graph through
// ViewportSceneQuery.
//
// One view of images drawn into a rectangle of a GPU widget. The viewport
// owns one draw item per connected pyramid, held in draw order (by the order
// group of their kinds), shows at most one base image at a time, refers to
// the decorations drawn over the items, keeps its view geometry, and paints
// only what changed: a change asks for a repaint, the repaint timer
// coalesces the requests into widget updates, and at the widget's frame the
// viewport collects the rectangles its items and decorations must repaint
// and redraws only those, limited to them by a depth-buffer mask.
//
// Everything runs on the interface thread, except Snapshot(), which the
// scene graph reads on its own thread.
//
// Errors in the GPU viewport: it throws nothing of its own and catches
// nothing. A request that does not fit (a source or decoration connected twice
// or not connected, a slot called without a sender, a tile rectangle or level
// outside the pyramid, buffers the blur cannot use, a caption that cannot be
// allocated, a channel set or pair of types it cannot convert) is refused with
// one warning or critical line in "lib.dv" and changes nothing; the
// recreated-source slot reports a source it does not hold in "lib.ds". An item
// destroyed while still connected is a broken contract and ends the process
// through qFatal ("Data source destroyed before disconnect from
// viewport", "Decoration destroyed before disconnect from viewport", "Clipper
// Item destroyed before disconnect from decoration\n").

#include "view/viewport/ClipperItem.h"
#include "view/viewport/Decoration.h"
#include "view/viewport/DrawItem.h"
#include "view/viewport/ViewGeometry.h"

#include "cmm/Profile.h"
#include "base/Rect.h"
#include "base/RectRegion.h"
#include "view/opengl/Texture.h"

#include <QColor>
#include <QCursor>
#include <QLoggingCategory>
#include <QFont>
#include <QString>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zelvo {
namespace DataStorage {
class DataPyramid;
}
namespace GPU {

class GPUWidget;

// Two colours and a size: the square of a checkerboard or the period of
// stripes, in texels.
struct sEffectScheme {
    QColor color1;
    QColor color2;
    int size = 8;
    bool operator==(const sEffectScheme& o) const { return color1 == o.color1 && color2 == o.color2 && size == o.size; }
    bool operator!=(const sEffectScheme& o) const { return !(*this == o); }
};

// How a viewport's caption is drawn: Qt alignment flags, margins in pixels,
// the colour (its alpha is the opacity of the whole caption) and the font.
struct sLabelStyle {
    int align = Qt::AlignHCenter | Qt::AlignTop;
    int marginX = 10;
    int marginY = 2;
    QColor color;
    QFont font;
    bool operator==(const sLabelStyle& o) const {
        return align == o.align && marginX == o.marginX && marginY == o.marginY && color == o.color &&
               font == o.font;
    }
    bool operator!=(const sLabelStyle& o) const { return !(*this == o); }
    // The default style, with the caption colour of the current style.
    static sLabelStyle Default();
};

class FastViewport : public QObject {
    Q_OBJECT
public:
    // Codes of EffectSchemeChanged.
    enum SchemeCode : int { kSchemeBackground = 0, kSchemeGrid = 1, kSchemeChecker = 2, kSchemeEffect = 3,
                            kSchemePattern = 4 };
    // Placement of a new source or decoration beside its reference.
    enum Where : int { kBefore = 0, kAfter = 1 };

    // The mask that limits a partial frame to its region.
    class sPartialDrawMask : public ClipperItem {
    public:
        explicit sPartialDrawMask(GPUWidget* widget);
        ~sPartialDrawMask() override;
        void GetClipRect(Detail::RectT<int>& clip, const Detail::RectT<int>& paintRect) override;
        void PaintMask(FastViewport* viewport, const Detail::RectRegion& region) override;
        void SetRegion(const Detail::RectRegion& region);

    private:
        GPUWidget* m_widget;
        Detail::RectRegion m_region;
    };

    struct sPaintEntry {
        DrawItemGPU* item = nullptr;
        ClipperItem* clipper = nullptr;
        Detail::RectT<int> clipRect;
    };

    explicit FastViewport(QObject* parent = nullptr);
    ~FastViewport() override;

    // --- sources
    void ConnectDataSource(DataStorage::DataPyramid* source, const DPoint& offset, int kind, int where,
                           DataStorage::DataPyramid* reference, float opacity);
    // The form of the document model: offset the rectangle's corner, placed
    // behind its group, shown or hidden.
    void ConnectDataSource(DataStorage::DataPyramid* source, const DRect& rect, int kind, bool show, double opacity);
    void DisconnectDataSource(DataStorage::DataPyramid* source);
    bool IsConnected(const DataStorage::DataPyramid* source);
    void ShowDataSource(DataStorage::DataPyramid* source, bool show, bool repaint);
    void SetSourceKind(DataStorage::DataPyramid* source, int kind, bool repaint);
    void SetSourceChannels(DataStorage::DataPyramid* source, unsigned int mask, bool repaint);
    ISize GetBaseImageSize() const;
    DRect GetSelectionBounds();
    // The item of a connected source, null otherwise.
    DrawItemWO* FindItem(const DataStorage::DataPyramid* source) const;
    const std::vector<DrawItemWO*>& Items() const { return m_items; }

    // --- decorations
    void ConnectDecoration(Decoration* decoration, int where, Decoration* reference);
    void DisconnectDecoration(Decoration* decoration);
    bool IsConnected(Decoration* decoration);
    const std::vector<Decoration*>& Decorations() const { return m_decorations; }

    // --- geometry
    void SetImagePivot(const DPoint& pivot, bool onlyIfChanged) { m_geometry.SetImagePivot(pivot, onlyIfChanged); }
    void SetImagePivotScale(const DPoint& pivot, const DPoint& scale, bool ladder) {
        m_geometry.SetImagePivotScale(pivot, scale, ladder);
    }
    void FitImage(bool ladder) { m_geometry.FitImage(ladder); }
    void FitRect(const Detail::RectT<int>& rect, bool ladder) { m_geometry.FitRect(rect, ladder); }
    void ResetView() { m_geometry.ResetView(); }
    void SetAlignMode(int mode) { m_geometry.SetAlignMode(mode); }
    void SetPendingScale(const DPoint& scale) { m_geometry.SetPendingScale(scale); }
    void SetPendingPivot(const DPoint& pivot) { m_geometry.SetPendingPivot(pivot); }
    void SetPendingPivotScale(const DPoint& pivot, const DPoint& scale) {
        m_geometry.SetPendingPivotScale(pivot, scale);
    }
    void ApplyPendingView() { m_geometry.ApplyPendingView(); }
    bool HasPendingView() const { return m_geometry.HasPendingView(); }
    void SetViewportRect(const Detail::RectT<int>& rect);
    const Detail::RectT<int>& GetViewportRect() const { return m_rect; }
    void UpdateBaseImage();
    const cViewGeometry& Geometry() const { return m_geometry; }
    cViewGeometry::sSnapshot Snapshot() const { return m_geometry.Snapshot(); }

    DPoint GetImageScale() const { return m_geometry.GetImageScale(); }
    double GetImageZoom() const { return m_geometry.GetImageZoom(); }
    ISize GetSize() const { return ISize(m_rect.width(), m_rect.height()); }
    QRect GetLocalRect() const { return QRect(0, 0, m_rect.width(), m_rect.height()); }
    DPoint GetScaledImageSize() const { return m_geometry.GetScaledImageSize(); }
    // Mappings between the viewport and a source's pixels; without a source,
    // the base image's.
    DPoint MapPointFromImage(const DPoint& p, DataStorage::DataPyramid* source = nullptr) const;
    QPoint MapPointToImage(const QPoint& p, DataStorage::DataPyramid* source = nullptr) const;
    DPoint MapPointToImage(const DPoint& p, DataStorage::DataPyramid* source = nullptr) const;
    DRect MapRectFromImageExact(const DRect& r, DataStorage::DataPyramid* source = nullptr) const;
    DRect MapRectFromImage(const DRect& r, DataStorage::DataPyramid* source = nullptr) const;
    Detail::RectT<int> MapRectFromImage(const Detail::RectT<int>& r, DataStorage::DataPyramid* source = nullptr) const;
    DRect MapRectToImage(const DRect& r, DataStorage::DataPyramid* source = nullptr) const;
    DRect GetVisibleImageRect(DataStorage::DataPyramid* source, bool clip) const;
    DPoint ScaleToImage(const DPoint& d) const { return m_geometry.ScaleToImage(d); }
    DAffineTransform GetImageTransform(DataStorage::DataPyramid* source) const;
    QPoint MapFromGlobal(const QPoint& point) const;

    // --- painting
    void AttachGPUWidget(GPUWidget* widget);
    // The widget is being destroyed (its destructor already released the
    // GL resources): forgets it without calling it.
    void ForgetGPUWidget();
    GPUWidget* Widget() const { return m_widget; }
    bool IsVisible() const;
    bool IsHidden() const { return !m_visible; }
    void SetCursor(const QCursor& cursor);
    const CMM::cProfile::ptr_t& MonitorProfile() const { return m_monitorProfile; }

    // --- effect schemes (read by the draw items while they paint)
    void SetBackgroundColor(const QColor& color);
    void SetTransparencyGrid(const sEffectScheme& scheme);
    void SetCheckerScheme(const sEffectScheme& scheme);
    void SetEffectColor(const QColor& color);
    void SetPatternScheme(const sEffectScheme& scheme);
    const QColor& GetBackgroundColor() const { return m_background; }
    sEffectScheme GetTransparencyGrid() const { return m_schemes[kGrid].scheme; }
    sEffectScheme GetCheckerScheme() const { return m_schemes[kChecker].scheme; }
    sEffectScheme GetPatternScheme() const { return m_schemes[kPattern].scheme; }
    const QColor& GetEffectColor() const { return m_effectColor; }
    cTexture& GridTexture() { return m_schemes[kGrid].texture; }
    cTexture& CheckerTexture() { return m_schemes[kChecker].texture; }
    cTexture& PatternTexture() { return m_schemes[kPattern].texture; }

    // --- caption: a text with a soft dark glow, drawn as a decoration
    void SetLabelText(const QString& text);
    void SetLabelStyle(const sLabelStyle& style);
    sLabelStyle GetLabelStyle() const { return m_labelStyle; }
    const QString& GetLabelText() const { return m_labelText; }
    // Re-places the caption in the viewport.
    void UpdateLabel();
    Decoration& Label() { return m_label; }

    // --- frame state (read by tests and benchmarks)
    int Requests() const { return m_requests; }
    // Whether all the viewport still owes is the next step of its animated
    // parts (moving stripes): no redraw asked for since the last frame
    // beyond what that frame's items counted as animated.
    bool OwesOnlyAnimation() const { return !m_fullRedraw && m_animatedParts > 0 && m_requests == m_animatedParts; }
    int TimerDelay() const { return m_timerDelay; }
    bool TimerRunning() const { return m_timerId != 0; }
    const Detail::RectRegion& FrameRegion() const { return m_frameRegion; }
    const Detail::RectT<int>& ImageRect() const { return m_imageRect; }
    bool FullRedrawPending() const { return m_fullRedraw; }
    const std::vector<sPaintEntry>& ItemEntries() const { return m_itemEntries; }

signals:
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(Zelvo::DPoint pivot);
    void ViewportSized(Zelvo::ISize size);
    void EffectSchemeChanged(int code);

public slots:
    void Repaint(int delay);
    void Repaint() { Repaint(0); }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void OnScreenChanged();
    void OnVisibleChanged(bool shown);
    void OnCleanupGPU(bool keep);
    void OnTestPaintGPU(bool force, int* paintCount, int* flushCount);
    void OnPaintGPU();
    void DecorationDestroyed(QObject* object);
    void SourceDestroyed(QObject* object);
    void SourceRecreated(int generation);
    void SourceUpdated(int generation);
    void SourceFullRepaint(int generation);
    void MonitorProfileChanged(Zelvo::CMM::cProfile::ptr_t newProfile, Zelvo::CMM::cProfile::ptr_t oldProfile);
    void DecorationUpdated(bool full);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    enum SchemeSlot : int { kPattern = 0, kChecker = 1, kGrid = 2, kSchemeSlots = 3 };
    struct sSchemeTexture {
        sEffectScheme scheme;
        cTexture texture;
        bool matches = false;
    };

    int IndexOf(const QObject* source) const;
    // The item of the source whose signal runs the slot; nullptr, with a
    // warning, when there is no sender or it is not connected here.
    DrawItemWO* SenderItem(const char* noSender, const QLoggingCategory& (*notConnected)());
    DrawItemWO* VisibleBase() const;
    DPoint OffsetOf(DataStorage::DataPyramid* source) const;
    std::size_t PositionByGroup(int kind, bool after) const;
    DrawItemWO* CreateItem(DataStorage::DataPyramid* source, const DPoint& offset, int kind, float opacity);
    void ConnectSource(DataStorage::DataPyramid* source);
    void ReleaseItem(DrawItemWO* item);
    void MarkFullRedraw() { m_fullRedraw = true; }
    void SetScheme(SchemeSlot slot, int code, const sEffectScheme& scheme);
    void SchemeChanged(int code);
    void RearmRepaintTimer();
    void KillTimer();
    void CollectPaintEntry(std::vector<sPaintEntry>& list, DrawItemGPU* item, const Detail::RectT<int>& clip);
    void PaintEntries(std::vector<sPaintEntry>& list, ClipperItem*& current);
    void ReleaseEffectTextures();
    void RebuildLabel();

    GPUWidget* m_widget = nullptr;
    Detail::RectT<int> m_rect;
    bool m_visible = false;
    bool m_fullRedraw = true;
    std::vector<DrawItemWO*> m_items;
    std::vector<Decoration*> m_decorations;
    cViewGeometry m_geometry;

    int m_requests = 0;
    int m_animatedParts = 0;  // animated parts the last frame's items counted
    int m_timerDelay = 32;
    int m_timerId = 0;
    QElapsedTimer m_clock;
    qint64 m_timerStart = 0;  // ms of m_clock the repaint timer measures from
    std::uint64_t m_ticks = 0;
    bool m_timerFired = false;
    Detail::RectT<int> m_localRect;
    Detail::RectT<int> m_imageRect;
    Detail::RectRegion m_frameRegion;
    bool m_clearBackground = false;
    bool m_clearWhole = false;
    bool m_hasBaseImage = false;
    bool m_imageSmaller = false;
    std::vector<sPaintEntry> m_itemEntries;
    std::vector<sPaintEntry> m_decorationEntries;
    CMM::cProfile::ptr_t m_monitorProfile;

    QColor m_background{136, 136, 136, 255};
    QColor m_effectColor{255, 0, 0, 128};
    sSchemeTexture m_schemes[kSchemeSlots];

    sLabelStyle m_labelStyle = sLabelStyle::Default();
    QString m_labelText;
    Decoration m_label;
};

} // namespace GPU
} // namespace Zelvo
