#include "view/viewport/FastViewport.h"

#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/GaussianBlur8.h"
#include "view/viewport/SelectionDI.h"
#include "view/viewport/VirtualImage.h"

#include "cmm/Managers.h"
#include "cmm/screen/ScreenProfile.h"
#include "ui/style/Palette.h"
#include "pixel/DataPyramid.h"
#include "pixel/ImageBridge.h"
#include "base/RectRegion.h"
#include "processing/ApplyProcessing.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLoggingCategory>
#include <QPaintDevice>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace GPU {

// --- the caption's default style

sLabelStyle sLabelStyle::Default() {
    sLabelStyle style;
    style.color = Style::extendedColor(Style::ViewportTilteScheme, QColor(255, 255, 255, 160));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setWeight(QFont::Bold);
    font.setPixelSize(30);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
    style.font = font;
    return style;
}


namespace {

constexpr int kRepaintDelay = 1;
constexpr int kNavigatorDelay = 500;
constexpr int kAnimationTick = 32;
constexpr int kIdleSleep = 16;
constexpr double kWiden = double(1e-5f);
const char* const kNavigatorName = "NavigatorViewport";
constexpr int kLabelShape = 1;
constexpr float kGlowSigma = 1.5f;
constexpr int kGlowBorder = 2;

Q_LOGGING_CATEGORY(lcStorage, "lib.ds")

// Kinds 3 to 6 share one order group; every other kind is its own.
int groupOf(int kind) { return kind >= kItemAlphaGrey && kind <= kItemEffectInside ? kItemAlphaGrey : kind; }

int roundAway(double v) { return int(std::round(v)); }

} // namespace

// --- the partial-redraw mask

FastViewport::sPartialDrawMask::sPartialDrawMask(GPUWidget* widget) : m_widget(widget) {
    SetFlags(kInside | kCombine);
}

FastViewport::sPartialDrawMask::~sPartialDrawMask() = default;

void FastViewport::sPartialDrawMask::GetClipRect(Detail::RectT<int>&, const Detail::RectT<int>&) {}

void FastViewport::sPartialDrawMask::PaintMask(FastViewport*, const Detail::RectRegion&) {
    if (m_widget)
        m_widget->FillMaskRects(m_region);
}

void FastViewport::sPartialDrawMask::SetRegion(const Detail::RectRegion& region) {
    m_region = region;
    const auto& b = region.bounds();
    SetRect(DRect(b.left, b.top, b.right, b.bottom));
}

// --- construction

FastViewport::FastViewport(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FastViewport"));
    m_schemes[kGrid].scheme = sEffectScheme{QColor(214, 214, 214), QColor(255, 255, 255), 8};
    m_schemes[kChecker].scheme = sEffectScheme{QColor(240, 240, 200), QColor(15, 15, 15), 4};
    m_schemes[kPattern].scheme = sEffectScheme{QColor(255, 255, 255), QColor(0, 0, 0), 4};
    m_clock.start();
    connect(&m_geometry, &cViewGeometry::SetBaseImage, this, &FastViewport::SetBaseImage);
    connect(&m_geometry, &cViewGeometry::ImageZoomed, this, &FastViewport::ImageZoomed);
    connect(&m_geometry, &cViewGeometry::ViewportMoved, this, &FastViewport::ViewportMoved);
    connect(&m_geometry, &cViewGeometry::ViewportSized, this, &FastViewport::ViewportSized);
    connect(&m_geometry, &cViewGeometry::RepaintRequested, this, [this](int delay) { Repaint(delay); });
    connect(DataStorage::cManagerCMM_Profile::Instance(), &DataStorage::cManagerCMM_Profile::ProfileChanged, this,
            &FastViewport::MonitorProfileChanged);
    m_label.Init(kDrawColour, false, 1, 1.0f);
    m_label.AddImage(DataStorage::PixelPlane(), Detail::RectT<int>(), DPoint(0, 0), true, kLabelShape);
    m_label.RecalcBounds();
}

FastViewport::~FastViewport() {
    KillTimer();
    for (DrawItemWO* item : m_items) {
        if (QObject* source = item->GetSource())
            disconnect(source, nullptr, this, nullptr);
        delete item;
    }
    m_items.clear();
    for (Decoration* decoration : m_decorations) {
        disconnect(decoration, nullptr, this, nullptr);
        decoration->SetConnected(false);
    }
    m_monitorProfile = CMM::cProfile::ptr_t();
}

// --- sources

int FastViewport::IndexOf(const QObject* source) const {
    if (!source)
        return -1;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetSource() == source)
            return int(i);
    return -1;
}

DrawItemWO* FastViewport::FindItem(const DataStorage::DataPyramid* source) const {
    const int i = IndexOf(source);
    return i < 0 ? nullptr : m_items[std::size_t(i)];
}

DrawItemWO* FastViewport::VisibleBase() const {
    for (DrawItemWO* item : m_items)
        if (item->GetKind() == kItemBaseImage && item->IsVisible())
            return item;
    return nullptr;
}

DPoint FastViewport::OffsetOf(DataStorage::DataPyramid* source) const {
    DrawItemWO* item = FindItem(source);
    return item && item->GetKind() != kItemBaseImage ? item->GetOffset() : DPoint(0, 0);
}

std::size_t FastViewport::PositionByGroup(int kind, bool after) const {
    const int bound = after ? groupOf(kind) + 1 : groupOf(kind);
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (groupOf(m_items[i]->GetKind()) >= bound)
            return i;
    return m_items.size();
}

DrawItemWO* FastViewport::CreateItem(DataStorage::DataPyramid* source, const DPoint& offset, int kind, float opacity) {
    if (kind == kItemSelection)
        return new SelectionDI(this, source, offset);
    return new VirtualImage(this, source, offset, kind, opacity);
}

void FastViewport::ConnectSource(DataStorage::DataPyramid* source) {
    // Direct connections: the changed rectangles live only while Updated runs.
    connect(source, &DataStorage::DataPyramid::Updated, this, &FastViewport::SourceUpdated, Qt::DirectConnection);
    connect(source, &DataStorage::DataPyramid::Recreated, this, &FastViewport::SourceRecreated, Qt::DirectConnection);
    connect(source, &DataStorage::DataPyramid::PaletteChanged, this, &FastViewport::SourceFullRepaint,
            Qt::DirectConnection);
    connect(source, &DataStorage::DataPyramid::ProfileChanged, this, &FastViewport::SourceFullRepaint,
            Qt::DirectConnection);
    connect(source, &QObject::destroyed, this, &FastViewport::SourceDestroyed, Qt::DirectConnection);
}

void FastViewport::ConnectDataSource(DataStorage::DataPyramid* source, const DPoint& offset, int kind, int where,
                                     DataStorage::DataPyramid* reference, float opacity) {
    if (!source)
        return;
    if (IndexOf(source) >= 0) {
        qCWarning(lcDataView, "Attempt connect data source twice\n");
        return;
    }
    const bool hidden = kind == kItemBaseImage && VisibleBase() != nullptr;
    std::size_t position;
    const int ref = IndexOf(reference);
    if (ref >= 0) {
        const int refGroup = groupOf(m_items[std::size_t(ref)]->GetKind());
        if (refGroup == groupOf(kind))
            position = where == kAfter ? std::size_t(ref) + 1 : std::size_t(ref);
        else
            position = PositionByGroup(kind, groupOf(kind) < refGroup);
    } else {
        position = PositionByGroup(kind, where == kAfter);
    }
    DrawItemWO* item = CreateItem(source, offset, kind, opacity);
    if (hidden)
        item->SetVisible(false);
    m_items.insert(m_items.begin() + std::ptrdiff_t(position), item);
    ConnectSource(source);
    if (kind == kItemBaseImage && !hidden)
        UpdateBaseImage();
    if (item->IsVisible()) {
        MarkFullRedraw();
        Repaint(kRepaintDelay);
    }
}

void FastViewport::ConnectDataSource(DataStorage::DataPyramid* source, const DRect& rect, int kind, bool show,
                                     double opacity) {
    const bool connected = IndexOf(source) >= 0;
    ConnectDataSource(source, DPoint(rect.left, rect.top), kind, show ? kAfter : kBefore, nullptr, float(opacity));
    if (!connected && !show)
        ShowDataSource(source, false, false);
}

void FastViewport::ReleaseItem(DrawItemWO* item) {
    if (item->HoldsGPUResources() && m_widget && m_widget->MakeCurrent()) {
        item->ReleaseGPUResources(this);
        m_widget->DoneCurrent();
    }
}

void FastViewport::DisconnectDataSource(DataStorage::DataPyramid* source) {
    int i = IndexOf(source);
    if (i < 0) {
        qCWarning(lcDataView, "Data source not connected to this viewport\n");
        return;
    }
    DrawItemWO* item = m_items[std::size_t(i)];
    const bool visible = item->IsVisible();
    const bool base = item->GetKind() == kItemBaseImage;
    if (visible && base)
        ShowDataSource(source, false, false);
    disconnect(source, nullptr, this, nullptr);
    i = IndexOf(source);
    m_items.erase(m_items.begin() + i);
    ReleaseItem(item);
    if (visible) {
        if (base)
            UpdateBaseImage();
        delete item;
        MarkFullRedraw();
        Repaint(kRepaintDelay);
    } else {
        delete item;
    }
}

bool FastViewport::IsConnected(const DataStorage::DataPyramid* source) {
    if (!source) {
        qCWarning(lcDataView, "FastViewport::IsConnected(DataPyramid==nullptr)\n");
        return false;
    }
    return IndexOf(source) >= 0;
}

void FastViewport::ShowDataSource(DataStorage::DataPyramid* source, bool show, bool repaint) {
    DrawItemWO* item = FindItem(source);
    if (!item) {
        if (repaint)
            Repaint(kRepaintDelay);
        return;
    }
    const bool base = item->GetKind() == kItemBaseImage;
    if (show) {
        if (item->IsVisible()) {
            if (repaint)
                Repaint(kRepaintDelay);
            return;
        }
        if (base)
            if (DrawItemWO* shown = VisibleBase())
                shown->SetVisible(false);
        MarkFullRedraw();
        item->SetVisible(true);
    } else {
        if (!item->IsVisible())
            return;
        MarkFullRedraw();
        item->SetVisible(false);
        if (base)
            for (DrawItemWO* other : m_items)
                if (other != item && other->GetKind() == kItemBaseImage) {
                    other->SetVisible(true);
                    break;
                }
    }
    if (repaint) {
        if (base)
            UpdateBaseImage();
        Repaint(kRepaintDelay);
    }
}

void FastViewport::SetSourceKind(DataStorage::DataPyramid* source, int kind, bool repaint) {
    const int index = IndexOf(source);
    if (index < 0)
        return;
    DrawItemWO* item = m_items[std::size_t(index)];
    const int oldKind = item->GetKind();
    if (oldKind == kind)
        return;
    if (groupOf(oldKind) != groupOf(kind)) {
        m_items.erase(m_items.begin() + index);
        const bool wasVisible = item->IsVisible();
        bool baseChanged = false;
        if (wasVisible && oldKind == kItemBaseImage) {
            for (DrawItemWO* other : m_items)
                if (other->GetKind() == kItemBaseImage) {
                    other->SetVisible(true);
                    break;
                }
            baseChanged = true;
        }
        const bool hidden = kind == kItemBaseImage && VisibleBase() != nullptr;
        const std::size_t position = PositionByGroup(kind, true);
        if (!item->GetSource()) {
            item->SetKind(kind);
        } else if (kind == kItemSelection || oldKind == kItemSelection) {
            ReleaseItem(item);
            const DPoint offset = item->GetOffset();
            const float opacity = item->GetOpacity();
            delete item;
            item = CreateItem(source, offset, kind, opacity);
            if (!wasVisible)
                item->SetVisible(false);
        } else {
            item->SetKind(kind);
        }
        if (hidden)
            item->SetVisible(false);
        m_items.insert(m_items.begin() + std::ptrdiff_t(position), item);
        if (baseChanged || (kind == kItemBaseImage && !hidden))
            UpdateBaseImage();
    } else {
        item->SetKind(kind);
    }
    if (item->IsVisible()) {
        MarkFullRedraw();
        if (repaint)
            Repaint(kRepaintDelay);
    }
}

void FastViewport::SetSourceChannels(DataStorage::DataPyramid* source, unsigned int mask, bool repaint) {
    if (!source || source->levels() == 0)
        return;
    DrawItemWO* item = FindItem(source);
    if (!item || item->GetChannelMask() == mask)
        return;
    item->SetChannelMask(mask);
    item->Invalidate(0);
    if (item->IsVisible()) {
        MarkFullRedraw();
        if (repaint)
            Repaint(kRepaintDelay);
    }
}

ISize FastViewport::GetBaseImageSize() const {
    DrawItemWO* base = VisibleBase();
    if (!base)
        return ISize(0, 0);
    auto* pyramid = qobject_cast<DataStorage::DataPyramid*>(base->GetSource());
    if (!pyramid || pyramid->levels() == 0)
        return ISize(0, 0);
    return pyramid->size();
}

DRect FastViewport::GetSelectionBounds() {
    DRect result;
    for (DrawItemWO* item : m_items) {
        if (item->GetKind() != kItemSelection || !item->IsVisible())
            continue;
        DRect b = static_cast<SelectionDI*>(item)->GetBounds();
        if (b.isEmpty())
            continue;
        b = b.translated(item->GetOffset().x(), item->GetOffset().y());
        result = result.isEmpty() ? b : result.united(b);
    }
    if (!result.isEmpty()) {
        const ISize base = GetBaseImageSize();
        result = result.intersected(DRect(0, 0, base.width(), base.height()));
    }
    return result;
}

// --- decorations

void FastViewport::ConnectDecoration(Decoration* decoration, int where, Decoration* reference) {
    if (!decoration)
        return;
    if (IsConnected(decoration)) {
        qCWarning(lcDataView, "Attempt connect decoration twice\n");
        return;
    }
    const int o = decoration->GetOrder();
    auto pos = std::find(m_decorations.begin(), m_decorations.end(), reference);
    if (!reference)
        pos = m_decorations.end();
    if (where == kAfter && pos != m_decorations.end())
        ++pos;
    if (pos == m_decorations.end() || (*pos)->GetOrder() != o) {
        const bool past = (where == kAfter && pos == m_decorations.end()) ||
                          (pos != m_decorations.end() && (*pos)->GetOrder() > o);
        const int bound = past ? o + 1 : o;
        pos = std::find_if(m_decorations.begin(), m_decorations.end(),
                           [bound](Decoration* d) { return d->GetOrder() >= bound; });
    }
    m_decorations.insert(pos, decoration);
    connect(decoration, &QObject::destroyed, this, &FastViewport::DecorationDestroyed, Qt::DirectConnection);
    connect(decoration, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
    decoration->SetConnected(true);
    if (decoration->HasVisibleShapes()) {
        MarkFullRedraw();
        Repaint(kRepaintDelay);
    }
}

void FastViewport::DisconnectDecoration(Decoration* decoration) {
    auto pos = std::find(m_decorations.begin(), m_decorations.end(), decoration);
    if (pos != m_decorations.end()) {
        m_decorations.erase(pos);
    } else {
        const int i = IndexOf(decoration);
        if (i < 0) {
            qCWarning(lcDataView, "Decoration not connected to this viewport\n");
            return;
        }
        DrawItemWO* item = m_items[std::size_t(i)];
        m_items.erase(m_items.begin() + i);
        ReleaseItem(item);
        delete item;
    }
    disconnect(decoration, nullptr, this, nullptr);
    if (decoration->HoldsGPUResources() && m_widget && m_widget->MakeCurrent()) {
        decoration->ReleaseGPUResources(this);
        m_widget->DoneCurrent();
    }
    decoration->SetConnected(false);
    if (decoration->HasVisibleShapes()) {
        MarkFullRedraw();
        Repaint(kRepaintDelay);
    }
}

bool FastViewport::IsConnected(Decoration* decoration) {
    if (!decoration) {
        qCWarning(lcDataView, "FastViewport::IsConnected(Decoration==nullptr)\n");
        return false;
    }
    if (!decoration->IsConnected())
        return false;
    return std::find(m_decorations.begin(), m_decorations.end(), decoration) != m_decorations.end() ||
           IndexOf(decoration) >= 0;
}

// --- source and decoration slots

DrawItemWO* FastViewport::SenderItem(const char* noSender, const QLoggingCategory& (*notConnected)()) {
    QObject* from = sender();
    if (!from) {
        qCWarning(lcDataView, "%s\n", noSender);
        return nullptr;
    }
    const int i = IndexOf(from);
    if (i < 0) {
        qCWarning(notConnected, "Data source not connected to this viewport\n");
        return nullptr;
    }
    return m_items[std::size_t(i)];
}

void FastViewport::SourceUpdated(int generation) {
    DrawItemWO* item = SenderItem("Can't determine updated source sender", lcDataView);
    if (!item)
        return;
    item->Update(generation);
    if (item->IsVisible())
        Repaint(objectName() == QLatin1String(kNavigatorName) ? kNavigatorDelay : kRepaintDelay);
}

void FastViewport::SourceRecreated(int generation) {
    DrawItemWO* item = SenderItem("Can't determine recreated source sender", lcDataView);
    if (!item)
        return;
    item->Invalidate(generation);
    if (item->IsVisible()) {
        MarkFullRedraw();
        if (item->GetKind() == kItemBaseImage)
            UpdateBaseImage();
        Repaint(kRepaintDelay);
    }
}

void FastViewport::SourceFullRepaint(int generation) {
    DrawItemWO* item = SenderItem("Can't determine recreated source sender", lcStorage);
    if (!item)
        return;
    item->Invalidate(generation);
    if (item->IsVisible()) {
        MarkFullRedraw();
        Repaint(kRepaintDelay);
    }
}

void FastViewport::SourceDestroyed(QObject* object) {
    if (IndexOf(object) >= 0)
        qFatal("Data source destroyed before disconnect from viewport");
}

void FastViewport::DecorationDestroyed(QObject* object) {
    if (std::find(m_decorations.begin(), m_decorations.end(), object) != m_decorations.end() ||
        IndexOf(object) >= 0)
        qFatal("Decoration destroyed before disconnect from viewport");
}

void FastViewport::DecorationUpdated(bool full) {
    if (full)
        MarkFullRedraw();
    Repaint(kRepaintDelay);
}

// --- geometry

void FastViewport::SetViewportRect(const Detail::RectT<int>& rect) {
    if (rect == m_rect)
        return;
    m_rect = rect;
    MarkFullRedraw();
    m_geometry.SetViewportSize(ISize(rect.width(), rect.height()));
    UpdateLabel();
}

void FastViewport::UpdateBaseImage() { m_geometry.UpdateBaseImage(GetBaseImageSize(), IsVisible()); }

DPoint FastViewport::MapPointFromImage(const DPoint& p, DataStorage::DataPyramid* source) const {
    return m_geometry.MapPointFromImage(p, OffsetOf(source));
}

QPoint FastViewport::MapPointToImage(const QPoint& p, DataStorage::DataPyramid* source) const {
    return m_geometry.MapPointToImage(p, OffsetOf(source));
}

DPoint FastViewport::MapPointToImage(const DPoint& p, DataStorage::DataPyramid* source) const {
    return m_geometry.MapPointToImage(p, OffsetOf(source));
}

DRect FastViewport::MapRectFromImageExact(const DRect& r, DataStorage::DataPyramid* source) const {
    return m_geometry.MapRectFromImageExact(r, OffsetOf(source));
}

DRect FastViewport::MapRectFromImage(const DRect& r, DataStorage::DataPyramid* source) const {
    return m_geometry.MapRectFromImage(r, OffsetOf(source));
}

Detail::RectT<int> FastViewport::MapRectFromImage(const Detail::RectT<int>& r,
                                                  DataStorage::DataPyramid* source) const {
    return m_geometry.MapRectFromImage(r, OffsetOf(source));
}

DRect FastViewport::MapRectToImage(const DRect& r, DataStorage::DataPyramid* source) const {
    return m_geometry.MapRectToImage(r, OffsetOf(source));
}

DRect FastViewport::GetVisibleImageRect(DataStorage::DataPyramid* source, bool clip) const {
    const ISize size = source ? source->size() : GetBaseImageSize();
    return m_geometry.GetVisibleImageRect(size, OffsetOf(source), clip);
}

DAffineTransform FastViewport::GetImageTransform(DataStorage::DataPyramid* source) const {
    return m_geometry.GetImageTransform(OffsetOf(source));
}

QPoint FastViewport::MapFromGlobal(const QPoint& point) const {
    const QPoint corner(m_rect.left, m_rect.top);
    return (m_widget ? m_widget->mapFromGlobal(point) : point) - corner;
}

// --- effect schemes

void FastViewport::SchemeChanged(int code) {
    if (IsVisible()) {
        MarkFullRedraw();
        Repaint(kRepaintDelay);
    }
    emit EffectSchemeChanged(code);
}

void FastViewport::SetScheme(SchemeSlot slot, int code, const sEffectScheme& scheme) {
    if (m_schemes[slot].scheme == scheme)
        return;
    m_schemes[slot].scheme = scheme;
    m_schemes[slot].matches = false;
    SchemeChanged(code);
}

void FastViewport::SetBackgroundColor(const QColor& color) {
    if (color == m_background)
        return;
    m_background = color;
    SchemeChanged(kSchemeBackground);
}

void FastViewport::SetTransparencyGrid(const sEffectScheme& scheme) { SetScheme(kGrid, kSchemeGrid, scheme); }

void FastViewport::SetCheckerScheme(const sEffectScheme& scheme) { SetScheme(kChecker, kSchemeChecker, scheme); }

void FastViewport::SetPatternScheme(const sEffectScheme& scheme) { SetScheme(kPattern, kSchemePattern, scheme); }

void FastViewport::SetEffectColor(const QColor& color) {
    if (color == m_effectColor)
        return;
    m_effectColor = color;
    SchemeChanged(kSchemeEffect);
}

void FastViewport::ReleaseEffectTextures() {
    for (auto& s : m_schemes) {
        s.texture.Release();
        s.matches = false;
    }
}

// --- widget, visibility, repaint timer

bool FastViewport::IsVisible() const { return m_widget && m_widget->isVisible() && m_visible; }

void FastViewport::SetCursor(const QCursor& cursor) {
    if (m_widget)
        m_widget->SetWidgetCursor(cursor);
}

void FastViewport::ForgetGPUWidget() {
    m_widget = nullptr;
    m_monitorProfile = CMM::cProfile::ptr_t();
}

void FastViewport::AttachGPUWidget(GPUWidget* widget) {
    if (widget == m_widget)
        return;
    if (m_widget) {
        disconnect(m_widget, nullptr, this, nullptr);
        if (m_widget->HasContext() && m_widget->MakeCurrent()) {
            OnCleanupGPU(false);
            m_widget->DoneCurrent();
        }
    }
    const CMM::cProfile::ptr_t previous = m_monitorProfile;
    m_monitorProfile = CMM::cProfile::ptr_t();
    m_widget = widget;
    if (!m_widget)
        return;
    connect(m_widget, &GPUWidget::ScreenChanged, this, &FastViewport::OnScreenChanged);
    connect(m_widget, &GPUWidget::VisibleChanged, this, &FastViewport::OnVisibleChanged);
    connect(m_widget, &GPUWidget::CleanupGPU, this, &FastViewport::OnCleanupGPU);
    connect(m_widget, &GPUWidget::TestPaintGPU, this, &FastViewport::OnTestPaintGPU);
    connect(m_widget, &GPUWidget::PaintGPU, this, &FastViewport::OnPaintGPU);
    m_monitorProfile =
        DataStorage::cManagerCMM_Profile::Instance()->GetProfile(DataStorage::ScreenProfileName(m_widget));
    if (m_monitorProfile.get() != previous.get()) {
        for (DrawItemWO* item : m_items)
            if (!item->IsProfileIndependent())
                item->Invalidate(0);
        for (Decoration* decoration : m_decorations)
            decoration->ReloadImages();
        MarkFullRedraw();
    }
    m_widget->RequestUpdate();
}

void FastViewport::MonitorProfileChanged(CMM::cProfile::ptr_t newProfile, CMM::cProfile::ptr_t oldProfile) {
    if (m_monitorProfile.get() != oldProfile.get() || oldProfile.get() == newProfile.get())
        return;
    m_monitorProfile = newProfile;
    int counted = 0;
    for (DrawItemWO* item : m_items)
        if (!item->IsProfileIndependent()) {
            item->Invalidate(0);
            if (item->IsVisible())
                ++counted;
        }
    for (Decoration* decoration : m_decorations)
        if (decoration->ReloadImages() && decoration->HasVisibleShapes())
            ++counted;
    if (counted > 0) {
        MarkFullRedraw();
        Repaint(kRepaintDelay);
    }
}

void FastViewport::setVisible(bool visible) {
    if (visible) {
        if (m_visible)
            return;
        m_visible = true;
        if (m_widget && m_widget->isVisible()) {
            MarkFullRedraw();
            if (m_geometry.GetBaseState() < 0)
                UpdateBaseImage();
            Repaint(kRepaintDelay);
        }
    } else {
        if (!m_visible)
            return;
        m_visible = false;
        if (m_widget)
            m_widget->RequestUpdate();
    }
}

void FastViewport::OnVisibleChanged(bool shown) {
    if (!m_visible)
        return;
    if (shown) {
        MarkFullRedraw();
        if (m_geometry.GetBaseState() < 0)
            UpdateBaseImage();
    } else {
        m_geometry.SetHidden();
        KillTimer();
    }
}

void FastViewport::OnScreenChanged() { MarkFullRedraw(); }

void FastViewport::OnCleanupGPU(bool keep) {
    if (keep || !m_widget || !m_widget->HasContext())
        return;
    for (DrawItemWO* item : m_items)
        item->ReleaseGPUResources(this);
    for (Decoration* decoration : m_decorations)
        decoration->ReleaseGPUResources(this);
    ReleaseEffectTextures();
}

void FastViewport::KillTimer() {
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void FastViewport::Repaint(int delay) {
    if (!IsVisible())
        return;
    if (m_widget->HasContext() && !QApplication::activeWindow() && delay <= 31) {
        m_widget->RequestUpdate();
        return;
    }
    ++m_requests;
    if (m_timerId != 0) {
        if (2 * delay >= m_timerDelay)
            return;
        KillTimer();
    } else {
        m_timerStart = m_clock.elapsed();
    }
    m_timerDelay = delay;
    m_timerId = startTimer(delay / 2, Qt::CoarseTimer);
}

void FastViewport::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId || m_timerId == 0)
        return;
    const qint64 elapsed = m_clock.elapsed() - m_timerStart;
    if (elapsed < m_timerDelay)
        return;
    m_timerStart += elapsed - elapsed % kAnimationTick;
    m_ticks += std::uint64_t(elapsed / kAnimationTick);
    m_timerFired = true;
    if (m_widget && m_widget->HasContext()) {
        const QPoint cursor = MapFromGlobal(QCursor::pos());
        const bool inside = cursor.x() >= 0 && cursor.y() >= 0 && cursor.x() < m_rect.width() &&
                            cursor.y() < m_rect.height();
        if (!QApplication::activeWindow() && !inside) {
            QThread::msleep(kIdleSleep);
            return;
        }
        m_widget->RequestUpdate();
    } else {
        QThread::msleep(kIdleSleep);
    }
}

void FastViewport::RearmRepaintTimer() {
    m_timerFired = false;
    if (m_requests == 0) {
        KillTimer();
        return;
    }
    if (m_timerId != 0 && m_timerDelay >= 32 && m_timerDelay <= 64)
        return;
    if (m_timerId != 0)
        KillTimer();
    else
        m_timerStart = m_clock.elapsed();
    m_timerDelay = 32;
    m_timerId = startTimer(16, Qt::CoarseTimer);
}

// --- one frame

void FastViewport::CollectPaintEntry(std::vector<sPaintEntry>& list, DrawItemGPU* item,
                                     const Detail::RectT<int>& clip) {
    Detail::RectRegion r;
    if (!item->TestPaint(this, r, clip, m_timerFired, &m_requests))
        return;
    sPaintEntry entry;
    entry.item = item;
    ClipperItem* clipper = item->GetClipper();
    if (clipper && !clipper->Rect().isEmpty()) {
        clipper->GetClipRect(entry.clipRect, clip);
        if (clipper->Flags() & ClipperItem::kInside) {
            if (entry.clipRect.isEmpty() || !entry.clipRect.intersects(r.bounds()))
                return;
            entry.clipper = clipper;
        } else if (!entry.clipRect.isEmpty()) {
            entry.clipRect = entry.clipRect.intersected(r.bounds());
            if (!entry.clipRect.isEmpty())
                entry.clipper = clipper;
        }
    }
    if (m_frameRegion.isEmpty())
        m_frameRegion = r;
    else
        for (const auto& rect : r)
            m_frameRegion.add(rect);
    list.push_back(entry);
}

void FastViewport::OnTestPaintGPU(bool force, int* paintCount, int* flushCount) {
    if (force)
        MarkFullRedraw();
    m_frameRegion.clear();
    m_clearBackground = m_clearWhole = m_hasBaseImage = m_imageSmaller = false;
    m_itemEntries.clear();
    m_decorationEntries.clear();
    if (!m_widget || !m_widget->isVisible() || !m_visible || m_rect.isEmpty())
        return;
    m_requests = 0;

    // Effect textures whose scheme changed: stripes, checker, grid.
    if (!m_schemes[kPattern].matches) {
        const auto& s = m_schemes[kPattern].scheme;
        MakeStripeTexture(m_schemes[kPattern].texture, s.size, s.color1, s.color2);
        m_schemes[kPattern].matches = true;
    }
    for (SchemeSlot slot : {kChecker, kGrid})
        if (!m_schemes[slot].matches) {
            const auto& s = m_schemes[slot].scheme;
            MakeCheckerTexture(m_schemes[slot].texture, s.size, s.color1, s.color2);
            m_schemes[slot].matches = true;
        }

    m_localRect = Detail::RectT<int>(0, 0, m_rect.width(), m_rect.height());
    const ISize base = GetBaseImageSize();
    const bool withBase = VisibleBase() && base.width() >= 1 && base.height() >= 1;
    if (withBase) {
        const DPoint scale = m_geometry.GetImageScale();
        const DPoint pan = m_geometry.Pan();
        double l = -pan.x(), t = -pan.y();
        double r = base.width() * scale.x() - pan.x(), b = base.height() * scale.y() - pan.y();
        if (r == l)
            r += kWiden;
        if (b == t)
            b += kWiden;
        m_imageRect = Detail::RectT<int>(roundAway(l), roundAway(t), roundAway(r), roundAway(b));
        if (!m_imageRect.isEmpty())
            m_imageRect = m_imageRect.intersected(m_localRect);
    } else {
        m_imageRect = m_localRect;
    }
    m_clearBackground = true;
    if (m_imageRect.isEmpty() || !withBase) {
        m_clearWhole = true;
    } else {
        m_hasBaseImage = true;
        m_imageSmaller =
            m_imageRect.width() < m_localRect.width() || m_imageRect.height() < m_localRect.height();
        if (objectName() == QLatin1String(kNavigatorName)) {
        } else if (m_imageSmaller) {
            const long long imageArea = (long long)m_imageRect.width() * m_imageRect.height();
            const long long localArea = (long long)m_localRect.width() * m_localRect.height();
            m_clearWhole = m_fullRedraw && 9 * imageArea > localArea;
        } else {
            m_clearBackground = m_fullRedraw;
        }
        if (m_clearBackground && !m_imageSmaller && !m_clearWhole)
            m_clearWhole = true;
    }
    if (m_fullRedraw || (m_clearBackground && m_clearWhole))
        m_frameRegion.add(m_localRect);
    if (m_hasBaseImage)
        for (DrawItemWO* item : m_items)
            CollectPaintEntry(m_itemEntries, item, m_imageRect);
    for (Decoration* decoration : m_decorations)
        CollectPaintEntry(m_decorationEntries, decoration, m_localRect);
    m_animatedParts = m_requests;
    m_fullRedraw = false;
    if (m_frameRegion.isEmpty()) {
        RearmRepaintTimer();
        if (flushCount && !m_rect.isEmpty())
            ++*flushCount;
    } else {
        if (paintCount)
            ++*paintCount;
        if (flushCount)
            ++*flushCount;
    }
}

void FastViewport::PaintEntries(std::vector<sPaintEntry>& list, ClipperItem*& current) {
    for (sPaintEntry& entry : list) {
        if (!entry.item->NeedsPaint(m_frameRegion))
            continue;
        if (entry.clipper != current) {
            if (!entry.clipper) {
                m_widget->DisableClipMask();
            } else {
                const bool inside = (entry.clipper->Flags() & ClipperItem::kInside) != 0;
                const bool combine = (entry.clipper->Flags() & ClipperItem::kCombine) && current &&
                                     (current->Flags() & ClipperItem::kCombine);
                m_widget->BeginClipMask(!combine, inside ? 1.0f : 0.0f);
                entry.clipper->PaintMask(this, Detail::RectRegion(entry.clipRect));
                m_widget->EndClipMask();
            }
            current = entry.clipper;
        }
        entry.item->Paint(this, m_frameRegion);
    }
}

void FastViewport::OnPaintGPU() {
    if (m_frameRegion.isEmpty() || !m_widget)
        return;
    const double d = m_widget->window()->devicePixelRatioF();
    const int H = roundAway(m_widget->height() * d);
    auto device = [&](const Detail::RectT<int>& r) {
        return Detail::RectT<int>(roundAway((r.left + m_rect.left) * d), roundAway((r.top + m_rect.top) * d),
                                  roundAway((r.right + m_rect.left) * d), roundAway((r.bottom + m_rect.top) * d));
    };
    const Detail::RectT<int> V = device(m_localRect);
    const Detail::RectT<int> I = device(m_imageRect);
    auto scissor = [H](const Detail::RectT<int>& r) { glScissor(r.left, H - r.bottom, r.width(), r.height()); };

    glViewport(V.left, H - V.bottom, V.width(), V.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, m_localRect.width(), m_localRect.height(), 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (m_clearBackground) {
        glClearColor(float(m_background.red()) / 255.0f, float(m_background.green()) / 255.0f,
                     float(m_background.blue()) / 255.0f, float(m_background.alpha()) / 255.0f);
        if (m_clearWhole) {
            const bool whole = m_rect.left == 0 && m_rect.top == 0 && m_rect.right == m_widget->width() &&
                               m_rect.bottom == m_widget->height();
            if (whole) {
                glClear(GL_COLOR_BUFFER_BIT);
            } else {
                glEnable(GL_SCISSOR_TEST);
                scissor(V);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        } else {
            Detail::RectT<int> parts[4];
            const int n = DataStorage::subtractRect(V, I, parts);
            glEnable(GL_SCISSOR_TEST);
            for (int i = 0; i < n; ++i) {
                scissor(parts[i]);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        }
        glDisable(GL_SCISSOR_TEST);
    }
    m_widget->SetAnimationTime(m_ticks * kAnimationTick);

    sPartialDrawMask itemMask(m_widget);
    sPartialDrawMask decorationMask(m_widget);
    if (!(m_clearBackground && m_clearWhole)) {
        itemMask.SetRegion(m_frameRegion);
        decorationMask.SetRegion(m_frameRegion);
        for (auto& e : m_itemEntries)
            if (!e.clipper)
                e.clipper = &itemMask;
        for (auto& e : m_decorationEntries)
            if (!e.clipper)
                e.clipper = &decorationMask;
    }
    ClipperItem* current = nullptr;
    if (m_hasBaseImage) {
        bool scissored = false;
        if (m_imageSmaller) {
            const auto& r = m_imageRect;
            const float frame[10] = {float(r.left - 1), float(r.top - 1), float(r.right),    float(r.top - 1),
                                     float(r.right),    float(r.bottom),  float(r.left - 1), float(r.bottom),
                                     float(r.left - 1), float(r.top - 1)};
            m_widget->DrawLines(frame, 5, true, QColor(0, 0, 0), 0xFFFFu, 1.0f);
            glEnable(GL_SCISSOR_TEST);
            scissor(I);
            scissored = true;
        }
        PaintEntries(m_itemEntries, current);
        if (scissored)
            glDisable(GL_SCISSOR_TEST);
    }
    PaintEntries(m_decorationEntries, current);
    if (current)
        m_widget->DisableClipMask();
    RearmRepaintTimer();
    m_frameRegion.clear();
    m_itemEntries.clear();
    m_decorationEntries.clear();
}

// --- caption

void FastViewport::SetLabelText(const QString& text) {
    if (text == m_labelText && text.isNull() == m_labelText.isNull())
        return;
    m_labelText = text;
    RebuildLabel();
    UpdateLabel();
}

void FastViewport::SetLabelStyle(const sLabelStyle& style) {
    if (style == m_labelStyle)
        return;
    sLabelStyle aligned = m_labelStyle;
    aligned.align = style.align;
    const bool onlyAlign = aligned == style;
    m_labelStyle = style;
    if (m_labelText.isNull())
        return;
    if (!onlyAlign)
        RebuildLabel();
    UpdateLabel();
}

void FastViewport::RebuildLabel() {
    if (m_labelText.isNull()) {
        m_label.SetVisible(false);
        return;
    }
    const QFontMetrics metrics(m_labelStyle.font);
    const QSize text = metrics.size(0, m_labelText);
    // A text without extent (also the empty one, which measures 0 by the
    // line height) shows nothing.
    if (text.width() <= 0 || text.height() <= 0) {
        m_label.SetVisible(false);
        return;
    }
    const int w = std::max(text.width(), 0) + 2 * kGlowBorder, h = std::max(text.height(), 0) + 2 * kGlowBorder;
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) {
        qCWarning(lcDataView, "Caption of %dx%d pixels could not be allocated\n", w, h);
        m_label.SetVisible(false);
        return;
    }
    image.fill(0);
    {
        QPainter painter(&image);
        // Qt 5.15 deprecates the high-quality hint (the raster engine never
        // read it); the caption keeps asking for it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::HighQualityAntialiasing);
#pragma GCC diagnostic pop
        QColor pen = m_labelStyle.color;
        pen.setAlphaF(1.0);
        painter.setPen(pen);
        painter.setFont(m_labelStyle.font);
        painter.drawText(kGlowBorder, metrics.ascent() + kGlowBorder, m_labelText);
    }
    // The glow: the text's coverage blurred, black under the text.
    std::vector<unsigned char> glow(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            glow[std::size_t(y) * std::size_t(w) + std::size_t(x)] = static_cast<unsigned char>(qAlpha(row[x]));
    }
    std::vector<float> scratch(std::size_t(w) * std::size_t(h));
    GaussianBlur8(w, h, glow.data(), w, glow.data(), w, kGlowSigma, sBlurOptions(), scratch.data(), nullptr);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned g = glow[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (g == 0)
                continue;
            const double t = qAlpha(row[x]) / 255.0, s = g / 255.0;
            const double a = t + s - t * s;
            auto channel = [&](int c) { return unsigned(t * (c / 255.0) / a * 255.0 + 0.5); };
            row[x] = qRgba(int(channel(qRed(row[x]))), int(channel(qGreen(row[x]))), int(channel(qBlue(row[x]))),
                           int(unsigned(a * 255.0 + 0.5)));
        }
    }
    DataStorage::PixelPlane plane;
    DataStorage::fromQImage(plane, image, false, false);
    m_label.BeginUpdate();
    m_label.SetShapeOpacity(kLabelShape, float(m_labelStyle.color.alphaF()));
    m_label.SetImage(kLabelShape, plane, plane.rect(), DPoint(0, 0));
    m_label.EndUpdate();
    if (!m_label.IsConnected())
        ConnectDecoration(&m_label, kAfter, nullptr);
    m_label.SetVisible(true);
}

void FastViewport::UpdateLabel() {
    if (!m_label.IsVisible())
        return;
    const int W = m_rect.width(), H = m_rect.height();
    const DRect& b = m_label.Bounds();
    const double bw = b.isEmpty() ? 0.0 : b.width(), bh = b.isEmpty() ? 0.0 : b.height();
    const int align = m_labelStyle.align;
    double x, y;
    if (align & Qt::AlignLeft)
        x = m_labelStyle.marginX;
    else if (align & Qt::AlignRight)
        x = (W - m_labelStyle.marginX) - bw;
    else
        x = (W / 2) - bw / 2;
    if (align & Qt::AlignTop)
        y = m_labelStyle.marginY;
    else if (align & Qt::AlignBottom)
        y = (H - m_labelStyle.marginY) - bh;
    else
        y = (H / 2) - bh / 2;
    m_label.SetTransform(DAffineTransform::translation(x, y));
}

} // namespace GPU
} // namespace Zelvo
