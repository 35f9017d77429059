#include "view/viewport/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelvo {
namespace GPU {

namespace {

constexpr double kLadderMin = 0.01;
constexpr double kLadderMax = 64.0;
constexpr double kSmallestScale = 1e-6;
// Scales this close to 1 are stored as exactly 1.
constexpr double kNearOneLow = double(0.999999f);
constexpr double kNearOneHigh = double(1.000001f);

bool same(double a, double b) { return std::fabs(a - b) <= cViewGeometry::kEqual; }
bool same(const DPoint& a, const DPoint& b) { return same(a.x(), b.x()) && same(a.y(), b.y()); }

// Half away from zero.
double roundAway(double v) { return std::round(v); }

// A collapsed side widened by the tolerance.
DRect widened(DRect r) {
    if (same(r.left, r.right))
        r.right += cViewGeometry::kWiden;
    if (same(r.top, r.bottom))
        r.bottom += cViewGeometry::kWiden;
    return r;
}

// One axis of the pan: centred when the image is smaller than the viewport,
// else limited to the image, or free.
double panOf(double pivot, double scale, double viewport, double scaled, bool free) {
    if (std::fabs(scaled) <= cViewGeometry::kEqual)
        return 0;
    const double c = pivot * scale - viewport / 2;
    double pan;
    if (free)
        pan = c;
    else if (viewport >= scaled)
        pan = scaled / 2 - viewport / 2;
    else
        pan = std::min(std::max(c, 0.0), scaled - viewport);
    return roundAway(pan);
}

double ladderScale(double s) {
    if (s < kLadderMin)
        return kLadderMin;
    if (s > kLadderMax)
        return kLadderMax;
    return roundAway(s * 1000.0) / 1000.0;
}

double truncatedScale(double s) { return std::trunc(s * 1e6) / 1e6; }

} // namespace

DRect cViewGeometry::sSnapshot::VisibleImageRect(bool clip) const {
    auto toImage = [&](double x, double y) {
        return DPoint((x + pan.x()) / scale.x(), (y + pan.y()) / scale.y());
    };
    const DPoint a = toImage(0, 0), b = toImage(size.width(), size.height());
    DRect r = widened(DRect(a.x(), a.y(), b.x(), b.y()));
    if (clip && !r.isEmpty())
        r = r.intersected(DRect(0, 0, baseSize.width(), baseSize.height()));
    return r;
}

cViewGeometry::cViewGeometry(QObject* parent) : QObject(parent) {
    // The signals' value types, by the names the signals carry.
    static const bool registered = [] {
        qRegisterMetaType<Zelvo::DPoint>("Zelvo::DPoint");
        qRegisterMetaType<Zelvo::ISize>("Zelvo::ISize");
        return true;
    }();
    (void)registered;
    Publish();
}

cViewGeometry::~cViewGeometry() = default;

void cViewGeometry::Publish() {
    std::lock_guard<std::mutex> guard(m_snapshotLock);
    m_snapshot.scale = m_scale;
    m_snapshot.pan = m_pan;
    m_snapshot.size = m_size;
    m_snapshot.baseSize = m_base;
}

cViewGeometry::sSnapshot cViewGeometry::Snapshot() const {
    std::lock_guard<std::mutex> guard(m_snapshotLock);
    return m_snapshot;
}

void cViewGeometry::SetImagePivot(const DPoint& pivot, bool onlyIfChanged) {
    const double w = m_size.width(), h = m_size.height();
    const double sw = m_base.width() * m_scale.x(), sh = m_base.height() * m_scale.y();
    const DPoint pan(panOf(pivot.x(), m_scale.x(), w, sw, m_alignMode > 0),
                     panOf(pivot.y(), m_scale.y(), h, sh, m_alignMode < 0));
    if (onlyIfChanged && same(pan, m_pan))
        return;
    m_pan = pan;
    if (m_alignMode != 0) {
        m_pendingPivot = pivot;
    } else {
        const DRect shown = widened(DRect(m_pan.x() / m_scale.x(), m_pan.y() / m_scale.y(),
                                          (m_pan.x() + w) / m_scale.x(), (m_pan.y() + h) / m_scale.y()));
        m_pendingPivot = DPoint((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    }
    m_pivot = m_pendingPivot;
    Publish();
    if (m_baseState != kApplied)
        return;
    if (!same(m_pivot, m_lastMovedPivot)) {
        m_lastMovedPivot = m_pivot;
        emit ViewportMoved(m_pivot);
    }
    emit RepaintRequested(1);
}

void cViewGeometry::SetImagePivotScale(const DPoint& pivot, const DPoint& requested, bool ladder) {
    if (same(requested, m_scale)) {
        SetImagePivot(pivot, true);
        return;
    }
    const double s = ladder ? ladderScale(requested.x()) : truncatedScale(requested.x());
    m_pendingScale = DPoint(s, s);
    double stored = s;
    if (stored < kSmallestScale)
        stored = kSmallestScale;
    else if (stored >= kNearOneLow && stored <= kNearOneHigh)
        stored = 1.0;
    m_scale = DPoint(stored, stored);
    if (m_baseState == kApplied) {
        m_baseState = kNotApplied;
        SetImagePivot(pivot, false);
        m_baseState = kApplied;
        emit ImageZoomed(m_scale.x());
        emit RepaintRequested(1);
    } else {
        SetImagePivot(pivot, false);
    }
    Publish();
}

void cViewGeometry::FitImage(bool ladder) { FitRect(Detail::RectT<int>(0, 0, m_base.width(), m_base.height()), ladder); }

void cViewGeometry::FitRect(const Detail::RectT<int>& r, bool ladder) {
    if (m_size.width() <= 0 || m_size.height() <= 0) {
        ResetView();
        return;
    }
    const double rw = r.width(), rh = r.height();
    if (std::fabs(rw) <= kEqual && std::fabs(rh) <= kEqual)
        return;
    const double inf = std::numeric_limits<double>::infinity();
    const double sx = std::fabs(rw) <= kEqual ? inf : m_size.width() / rw;
    const double sy = std::fabs(rh) <= kEqual ? inf : m_size.height() / rh;
    double s = std::min(sx, sy);
    s = ladder ? ladderScale(s) : truncatedScale(s);
    SetImagePivotScale(DPoint((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0), DPoint(s, s), false);
}

void cViewGeometry::ResetView() {
    SetImagePivotScale(DPoint(m_base.width() / 2.0, m_base.height() / 2.0), DPoint(1, 1), false);
}

void cViewGeometry::SetPendingPivot(const DPoint& pivot) {
    m_pendingPivot = pivot;
    m_seenBaseSize = ISize(int(kUnsetSide), int(kUnsetSide));
}

void cViewGeometry::SetPendingPivotScale(const DPoint& pivot, const DPoint& scale) {
    m_pendingPivot = pivot;
    m_pendingScale = scale;
    m_seenBaseSize = ISize(int(kUnsetSide), int(kUnsetSide));
}

void cViewGeometry::ApplyPendingView() {
    if (same(m_scale, m_pendingScale))
        SetImagePivot(m_pendingPivot, true);
    else
        SetImagePivotScale(m_pendingPivot, m_pendingScale, false);
}

bool cViewGeometry::HasPendingView() const {
    return m_scale.x() != m_pendingScale.x() || m_scale.y() != m_pendingScale.y() ||
           m_pivot.x() != m_pendingPivot.x() || m_pivot.y() != m_pendingPivot.y();
}

bool cViewGeometry::SetViewportSize(const ISize& size) {
    if (size == m_size)
        return false;
    m_size = size;
    Publish();
    if (m_baseState == kApplied) {
        m_baseState = kNotApplied;
        ApplyPendingView();
        m_baseState = kApplied;
        emit ViewportSized(m_size);
    }
    return true;
}

void cViewGeometry::UpdateBaseImage(const ISize& baseSize, bool shown) {
    if (baseSize.width() < 1 || baseSize.height() < 1) {
        m_scale = DPoint(1, 1);
        m_pan = DPoint(0, 0);
        m_pivot = DPoint(0, 0);
        m_lastMovedPivot = DPoint(-1, -1);
        m_base = ISize(0, 0);
        Publish();
        emit SetBaseImage();
        return;
    }
    if (!shown) {
        m_baseState = kHidden;
        return;
    }
    if (baseSize != m_seenBaseSize) {
        if (m_seenBaseSize.width() != int(kUnsetSide) || m_seenBaseSize.height() != int(kUnsetSide))
            m_pendingPivot = DPoint(m_pendingPivot.x() * baseSize.width() / m_seenBaseSize.width(),
                                    m_pendingPivot.y() * baseSize.height() / m_seenBaseSize.height());
        m_seenBaseSize = baseSize;
    }
    m_base = baseSize;
    Publish();
    m_baseState = kNotApplied;
    ApplyPendingView();
    m_baseState = kApplied;
    emit SetBaseImage();
}

DPoint cViewGeometry::GetScaledImageSize() const {
    return DPoint(m_base.width() * m_scale.x(), m_base.height() * m_scale.y());
}

DPoint cViewGeometry::MapPointFromImage(const DPoint& p, const DPoint& offset) const {
    return DPoint((p.x() + offset.x()) * m_scale.x() - m_pan.x(), (p.y() + offset.y()) * m_scale.y() - m_pan.y());
}

DPoint cViewGeometry::MapPointToImage(const DPoint& p, const DPoint& offset) const {
    return DPoint((p.x() + m_pan.x()) / m_scale.x() - offset.x(), (p.y() + m_pan.y()) / m_scale.y() - offset.y());
}

QPoint cViewGeometry::MapPointToImage(const QPoint& p, const DPoint& offset) const {
    const DPoint d = MapPointToImage(DPoint(p), offset);
    return QPoint(int(std::trunc(d.x())), int(std::trunc(d.y())));
}

DRect cViewGeometry::MapRectFromImageExact(const DRect& r, const DPoint& offset) const {
    const DPoint a = MapPointFromImage(DPoint(r.left, r.top), offset);
    const DPoint b = MapPointFromImage(DPoint(r.right, r.bottom), offset);
    return DRect(a.x(), a.y(), b.x(), b.y());
}

DRect cViewGeometry::MapRectFromImage(const DRect& r, const DPoint& offset) const {
    return widened(MapRectFromImageExact(r, offset));
}

Detail::RectT<int> cViewGeometry::MapRectFromImage(const Detail::RectT<int>& r, const DPoint& offset) const {
    const DRect d = MapRectFromImage(DRect(r.left, r.top, r.right, r.bottom), offset);
    return Detail::RectT<int>(int(roundAway(d.left)), int(roundAway(d.top)), int(roundAway(d.right)),
                              int(roundAway(d.bottom)));
}

DRect cViewGeometry::MapRectToImage(const DRect& r, const DPoint& offset) const {
    const DPoint a = MapPointToImage(DPoint(r.left, r.top), offset);
    const DPoint b = MapPointToImage(DPoint(r.right, r.bottom), offset);
    return widened(DRect(a.x(), a.y(), b.x(), b.y()));
}

DRect cViewGeometry::GetVisibleImageRect(const ISize& sourceSize, const DPoint& offset, bool clip) const {
    DRect r = MapRectToImage(DRect(0, 0, m_size.width(), m_size.height()), offset);
    if (clip && !r.isEmpty())
        r = r.intersected(DRect(0, 0, sourceSize.width(), sourceSize.height()));
    return r;
}

DPoint cViewGeometry::ScaleToImage(const DPoint& d) const {
    return DPoint(d.x() / m_scale.x(), d.y() / m_scale.y());
}

DAffineTransform cViewGeometry::GetImageTransform(const DPoint& offset) const {
    const DPoint t = MapPointFromImage(DPoint(0, 0), offset);
    return DAffineTransform::fromEntries(m_scale.x(), 0, 0, 0, m_scale.y(), 0, t.x(), t.y(), 1);
}

} // namespace GPU
} // namespace Zelvo
