#include "pixel/Gradient.h"

#include "base/Logging.h"

#include <QColor>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Zelvo {
namespace DataStorage {

namespace {

GradientStop endStop(float position, const QColor& color) {
    GradientStop s;
    s.position = position;
    s.color = ColorExchange(color);
    return s;
}

// A computed opacity as the stored integer: truncated toward zero and
// saturated at the range of the type, NaN giving 0 (positions and opacities
// come from documents).
std::int32_t opacityFrom(float v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return std::int32_t(v);
}

// The fraction of p between two positions, in single precision; 0 where
// they coincide.
float fractionBetween(float p, float left, float right) {
    const float span = right - left;
    return span == 0.0f ? 0.0f : (p - left) / span;
}

template <class Has>
int definingBelow(const std::vector<GradientStop>& stops, int from, Has has) {
    for (int k = from; k >= 0; --k)
        if (has(stops[std::size_t(k)]))
            return k;
    return 0;
}

template <class Has>
int definingAbove(const std::vector<GradientStop>& stops, int from, Has has) {
    const int n = int(stops.size());
    for (int k = from; k < n; ++k)
        if (has(stops[std::size_t(k)]))
            return k;
    return n - 1;
}

bool hasColor(const GradientStop& s) { return s.isColorStop != 0; }
bool hasOpacity(const GradientStop& s) { return s.isOpacityStop != 0; }

} // namespace

Gradient::Gradient() {
    stops.push_back(endStop(0.0f, QColor(Qt::black)));
    stops.push_back(endStop(1.0f, QColor(Qt::white)));
}

int Gradient::AddStop(const GradientStop& stop) {
    stops.push_back(stop);
    return SortStop(int(stops.size()) - 1);
}

int Gradient::SortStop(int index) {
    const int n = int(stops.size());
    if (index < 0 || index >= n) {
        qCWarning(lcDataStorage, "Gradient::SortStop: index %d outside the %d stops; nothing sorted", index, n);
        return -1;
    }
    int i = index;
    if (i > 0 && stops[std::size_t(i - 1)].position > stops[std::size_t(i)].position) {
        while (i > 0 && stops[std::size_t(i - 1)].position > stops[std::size_t(i)].position) {
            std::swap(stops[std::size_t(i - 1)], stops[std::size_t(i)]);
            --i;
        }
    } else if (i < n - 1 && stops[std::size_t(i)].position > stops[std::size_t(i + 1)].position) {
        while (i < n - 1 && stops[std::size_t(i + 1)].position < stops[std::size_t(i)].position) {
            std::swap(stops[std::size_t(i + 1)], stops[std::size_t(i)]);
            ++i;
        }
    }
    UpdateImplicitStops();
    return i;
}

int Gradient::InsertStopAt(float position) {
    if (stops.empty())
        return -1;
    const auto above = std::find_if(stops.begin(), stops.end(),
                                    [&](const GradientStop& s) { return s.position > position; });
    if (above == stops.begin() || above == stops.end())
        return -1;
    const GradientStop& right = *above;
    const GradientStop& left = *(above - 1);
    const float f = fractionBetween(position, left.position, right.position);
    GradientStop made;
    made.position = position;
    made.isColorStop = 1;
    made.isOpacityStop = 1;
    made.color = interpolateColor(left.color, right.color, f);
    made.opacity = opacityFrom(float(left.opacity) * (1.0f - f) + float(right.opacity) * f);
    return AddStop(made);
}

void Gradient::RemoveStop(int index) {
    const int n = int(stops.size());
    if (index < 1 || index >= n - 1)
        return;
    stops.erase(stops.begin() + index);
    UpdateImplicitStops();
}

void Gradient::UpdateImplicitStops() {
    const int n = int(stops.size());
    if (n < 3)
        return;
    const float sigma = float(smoothness) * 0.01f;
    for (int i = 1; i <= n - 2; ++i) {
        GradientStop& s = stops[std::size_t(i)];
        if (!s.isColorStop) {
            const GradientStop& l = stops[std::size_t(definingBelow(stops, i - 1, hasColor))];
            const GradientStop& r = stops[std::size_t(definingAbove(stops, i + 1, hasColor))];
            s.color = interpolateColor(l.color, r.color, fractionBetween(s.position, l.position, r.position));
        }
        if (!s.isOpacityStop) {
            const GradientStop& l = stops[std::size_t(definingBelow(stops, i - 1, hasOpacity))];
            const GradientStop& r = stops[std::size_t(definingAbove(stops, i + 1, hasOpacity))];
            const float f = fractionBetween(s.position, l.position, r.position);
            const float g = (3.0f - 2.0f * f) * f * f * sigma + f * (1.0f - sigma);
            s.opacity = opacityFrom(float(l.opacity) * (1.0f - g) + float(r.opacity) * g);
        }
    }
}

bool Gradient::AllStopsHaveColor() const { return std::all_of(stops.begin(), stops.end(), hasColor); }

bool Gradient::AllStopsHaveOpacity() const { return std::all_of(stops.begin(), stops.end(), hasOpacity); }

float smoothStep(float t) { return t * ((3.0f - 2.0f * t) * t); }

ColorExchange interpolateColor(const ColorExchange& a, const ColorExchange& b, float f) {
    const PixelFormat format = a.pixelFormat();
    const int count = format.count();
    float pa[ColorExchange::kComponents] = {};
    float pb[ColorExchange::kComponents] = {};
    if (count <= 0 || count > ColorExchange::kComponents)
        return a;
    a.toPixel(format, a.profile(), pa);
    b.toPixel(format, a.profile(), pb);
    float mixed[ColorExchange::kComponents] = {};
    for (int i = 0; i < count; ++i)
        mixed[i] = pa[i] * (1.0f - f) + pb[i] * f;
    return ColorExchange(format, a.profile(), mixed);
}

// --- evaluation ---------------------------------------------------------------

int gradientSegmentOf(const std::vector<GradientStop>& stops, double t) {
    const int last = int(stops.size()) - 2;
    for (int k = last; k >= 0; --k)
        if (double(stops[std::size_t(k)].position) < t)
            return k;
    return 0;
}

int gradientSegmentFrom(const std::vector<GradientStop>& stops, int segment, double t) {
    const int last = int(stops.size()) - 2;
    int s = std::min(std::max(segment, 0), std::max(last, 0));
    while (s < last && double(stops[std::size_t(s + 1)].position) < t)
        ++s;
    while (s > 0 && !(double(stops[std::size_t(s)].position) < t))
        --s;
    return s;
}

GradientSpan gradientSpanOf(const std::vector<GradientStop>& stops, int segment) {
    GradientSpan span;
    span.colorLeft = definingBelow(stops, segment, hasColor);
    span.colorRight = definingAbove(stops, segment + 1, hasColor);
    span.opacityLeft = definingBelow(stops, segment, hasOpacity);
    span.opacityRight = definingAbove(stops, segment + 1, hasOpacity);
    return span;
}

double gradientWeight(float left, float right, double t, float sigma) {
    const float span = right - left;
    if (span == 0.0f)
        return 0.0;
    // Before the first stop and past the last one (end stops moved inward)
    // the end stops' values hold; nothing is extrapolated.
    const double f = std::min(std::max((t - double(left)) / double(span), 0.0), 1.0);
    const float smooth = sigma * smoothStep(float(f));
    return double(1.0f - sigma) * f + double(smooth);
}

} // namespace DataStorage
} // namespace Zelvo
