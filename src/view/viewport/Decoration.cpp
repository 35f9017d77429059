#include "view/viewport/Decoration.h"

namespace Zelvo {
namespace GPU {

Decoration::Decoration(QObject* parent) : QObject(parent) {}

Decoration::~Decoration() = default;

bool Decoration::TestPaint(FastViewport*, Detail::RectRegion&, const Detail::RectT<int>&, bool, int*) {
    return false;
}

bool Decoration::NeedsPaint(const Detail::RectRegion&) { return false; }

void Decoration::Paint(FastViewport*, const Detail::RectRegion&) {}

} // namespace GPU
} // namespace Zelvo
