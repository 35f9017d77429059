#include "ui/widgets/ScreenColors.h"

#include "cmm/CMMInterface.h"
#include "cmm/Managers.h"
#include "cmm/screen/ScreenProfile.h"
#include "base/PixelFormat.h"

#include <cstdint>

namespace Zelvo {
namespace GUI {

namespace {
// Transform flags of the colour widgets' display conversion.
constexpr int kScreenTransformFlags = 64;
} // namespace

void convertToScreen(const QWidget* widget, QVector<QColor>& colors) {
    if (colors.isEmpty())
        return;
    CMM::cProfile::ptr_t source;
    CMM::cProfile::ptr_t screen = DataStorage::cManagerCMM_Profile::Instance()->GetProfile(
        DataStorage::ScreenProfileName(widget));
    const CMM::cProcessing::ptr_t converter =
        DataStorage::createCMMProcessing(DataStorage::bgraPixelFormat(), source, DataStorage::bgraPixelFormat(),
                                         screen, -1, -1, kScreenTransformFlags);
    for (QColor& color : colors) {
        // QRgb in memory is B, G, R, A: the 8-bit BGRA layout.
        std::uint32_t pixel = color.rgb();
        if (converter)
            converter->process(&pixel, &pixel, 1);
        color = QColor::fromRgb(QRgb(pixel | 0xff000000u));
    }
}

} // namespace GUI
} // namespace Zelvo
