#include "app/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {

namespace {

// The single-precision threshold, widened to double.
constexpr double kEps = double(1e-6f);

} // namespace

DAffineTransform DAffineTransform::fromEntries(double m11, double m12, double m13, double m21, double m22,
                                               double m23, double m31, double m32, double m33) {
    DAffineTransform t;
    const double e[9] = {m11, m12, m13, m21, m22, m23, m31, m32, m33};
    std::copy(e, e + 9, t.m);
    return t;
}

DAffineTransform DAffineTransform::operator*(const DAffineTransform& b) const {
    DAffineTransform r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += m[i * 3 + k] * b.m[k * 3 + j];
            r.m[i * 3 + j] = s;
        }
    r.extra[0] = extra[0];
    r.extra[1] = extra[1];
    return r;
}

double DAffineTransform::determinant() const {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

bool DAffineTransform::Invert(DAffineTransform& out) const {
    const double det = determinant();
    if (!(std::fabs(det) > kEps))
        return false;
    const double* f = m;
    const double k = 1.0 / det;
    out = fromEntries((f[4] * f[8] - f[5] * f[7]) * k, (f[2] * f[7] - f[1] * f[8]) * k,
                      (f[1] * f[5] - f[2] * f[4]) * k, (f[5] * f[6] - f[3] * f[8]) * k,
                      (f[0] * f[8] - f[2] * f[6]) * k, (f[2] * f[3] - f[0] * f[5]) * k,
                      (f[3] * f[7] - f[4] * f[6]) * k, (f[1] * f[6] - f[0] * f[7]) * k,
                      (f[0] * f[4] - f[1] * f[3]) * k);
    out.extra[0] = extra[0];
    out.extra[1] = extra[1];
    return true;
}

DAffineTransform DAffineTransform::translation(double dx, double dy) {
    return fromEntries(1, 0, 0, 0, 1, 0, dx, dy, 1);
}

void DAffineTransform::MapRect(const DAffineTransform& t, const DRectF& r, DRectF& out) {
    const QPointF c[4] = {t.map({r.left, r.top}), t.map({r.right, r.top}), t.map({r.right, r.bottom}),
                          t.map({r.left, r.bottom})};
    double x1 = c[0].x(), y1 = c[0].y(), x2 = x1, y2 = y1;
    for (int i = 1; i < 4; ++i) {
        x1 = std::min(x1, c[i].x());
        y1 = std::min(y1, c[i].y());
        x2 = std::max(x2, c[i].x());
        y2 = std::max(y2, c[i].y());
    }
    out = DRectF(x1, y1, x2, y2);
}

void DAffineTransform::MapIRect(const DAffineTransform& t, const Detail::RectT<int>& r, DRectF& out) {
    MapRect(t, DRectF(r.left, r.top, r.right, r.bottom), out);
}

void DAffineTransform::GetScale(const DAffineTransform& t, double& sx, double& sy) {
    const QPointF o = t.map({0, 0}), x = t.map({1, 0}), y = t.map({0, 1});
    sx = std::hypot(x.x() - o.x(), x.y() - o.y());
    sy = std::hypot(y.x() - o.x(), y.y() - o.y());
}

double DAffineTransform::ScaleX(const DAffineTransform& t) {
    double sx = 0, sy = 0;
    GetScale(t, sx, sy);
    return sx;
}

} // namespace Zelvo
