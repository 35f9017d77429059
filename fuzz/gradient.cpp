// The gradient model on stops as a document may hold them: any positions
// (NaN, infinite, unsorted), opacities and flags, and any smoothness. The
// implicit stops are refreshed, a stop inserted, sorted and removed, and
// the evaluation run over the stops; undefined behaviour is a finding.
//
// Input: a smoothness (4 bytes), then stops of 10 bytes each: position
// (float, 4 bytes), opacity (int32, 4 bytes), colour flag, opacity flag.

#include "FuzzSupport.h"
#include "pixel/Gradient.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Zelvo::DataStorage;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    Gradient g;
    std::memcpy(&g.smoothness, data, 4);
    data += 4;
    size -= 4;
    g.stops.clear();
    constexpr std::size_t kStop = 10;
    for (std::size_t i = 0; i + kStop <= size && g.stops.size() < 64; i += kStop) {
        GradientStop s;
        std::memcpy(&s.position, data + i, 4);
        std::memcpy(&s.opacity, data + i + 4, 4);
        s.isColorStop = data[i + 8] & 1;
        s.isOpacityStop = data[i + 9] & 1;
        g.stops.push_back(s);
    }
    g.UpdateImplicitStops();
    if (g.stops.size() >= 2) {
        g.InsertStopAt(g.stops.front().position * 0.5f + g.stops.back().position * 0.5f);
        g.SortStop(int(g.stops.size()) / 2);
        g.RemoveStop(1);
        for (double t : {0.0, 0.25, 0.5, 1.0, -1.0}) {
            const int segment = gradientSegmentOf(g.stops, t);
            gradientSegmentFrom(g.stops, segment, t);
            if (segment >= 0 && segment + 1 < int(g.stops.size())) {
                gradientSpanOf(g.stops, segment);
                gradientWeight(g.stops[std::size_t(segment)].position,
                               g.stops[std::size_t(segment) + 1].position, t, float(g.smoothness) * 0.01f);
            }
        }
    }
    g.AllStopsHaveColor();
    g.AllStopsHaveOpacity();
    return 0;
}
