/*
 * Draws sliders from skin images and leaves other controls to Qt's Fusion style. The image sizes
 * feed pixelMetric, and from there sizeFromContents and the base style's slider rectangles, so
 * layout, hit testing and painting follow the same artwork. drawComplexControl asks for those
 * rectangles and fills them with pixmaps obtained through QPixmapCache.
 */
#include "ui/style/ZelvoOldStyle.h"

#include "ui/style/ZelvoStyle.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>

namespace Zelvo {
namespace Style {

namespace {

// These names are appended to the resource path for loading and also serve, without the path, as
// keys in the application-wide QPixmapCache.
const char* const kHandle = "skin/slider_brush.png";
const char* const kGrooveBefore = "skin/slider_blue_brush.png";
const char* const kGrooveAfter = "skin/slider_grey_brush.png";
const char* const kGrooveLeftCap = "skin/slider_left_brush.png";
const char* const kGrooveRightCap = "skin/slider_right_brush.png";

} // namespace

// The path is kept as a dynamic property and read again at each load, so it can be changed on the
// object from outside.
ZelvoOldStyle::ZelvoOldStyle() : QProxyStyle(QStringLiteral("Fusion")) {
    setObjectName(QStringLiteral("ZelvoOldStyle"));
    setProperty(kResourcePathProperty, QStringLiteral(":/OldStyle/"));
    registerStyleResources();
}

ZelvoOldStyle::~ZelvoOldStyle() = default;

QString ZelvoOldStyle::resourcePath() const { return property(kResourcePathProperty).toString(); }

// On success the pixmap is filled and true returned. A failed load is not cached, so it is tried
// again at the next call, and the caller leaves out that piece of the slider.
bool ZelvoOldStyle::findPixmap(const char* name, QPixmap& pixmap) const {
    const QString key = QString::fromUtf8(name ? name : "");
    if (QPixmapCache::find(key, &pixmap)) return true;
    if (!pixmap.load(resourcePath() + key)) pixmap.load(property(kResourcePathProperty).toString() + key);
    if (pixmap.isNull()) return false;
    QPixmapCache::insert(key, pixmap);
    return true;
}

QPixmap ZelvoOldStyle::skinImage(const char* name) const {
    return QPixmap(resourcePath() + QString::fromUtf8(name));
}

void ZelvoOldStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const {
    // Stays null for other controls and for options of another type, which then go unchanged to
    // the base style.
    const auto* slider = control == CC_Slider ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!slider || !painter) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The base style works these out with the metrics that pixelMetric below supplies, so the
    // handle rectangle matches the size of its image.
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QPixmap pm;
    if ((slider->subControls & SC_SliderGroove) && groove.isValid() && horizontal) {
        // The strip is stretched from the groove's left edge to the handle: with the groove at 0
        // and the handle at 40, it is 40 pixels wide.
        if (findPixmap(kGrooveBefore, pm))
            painter->drawPixmap(QRect(groove.left(), groove.top(), handle.left() - groove.left(), groove.height()), pm);
        if (findPixmap(kGrooveAfter, pm))
            painter->drawPixmap(QRect(handle.left(), handle.top(), groove.width() - handle.left(), groove.height()),
                                pm);
        // The end caps are drawn at their natural size after the strips, because they have to
        // cover the strips' ends.
        if (findPixmap(kGrooveLeftCap, pm)) painter->drawPixmap(groove.left(), groove.top(), pm);
        if (findPixmap(kGrooveRightCap, pm)) painter->drawPixmap(groove.right() - 1, groove.top(), pm);
    }
    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        // The copy asks for tick marks alone; passing the original option would let Fusion paint
        // its own groove and handle over the images.
        QStyleOptionSlider ticks = *slider;
        ticks.subControls = SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(CC_Slider, &ticks, painter, widget);
    }
    // Painted last so that the handle lies above the groove and the ticks.
    if ((slider->subControls & SC_SliderHandle) && handle.isValid() && horizontal && findPixmap(kHandle, pm))
        painter->drawPixmap(handle.topLeft(), pm);
}

QStyle::SubControl ZelvoOldStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                        const QPoint& pos, const QWidget* widget) const {
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

QRect ZelvoOldStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                    const QWidget* widget) const {
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

int ZelvoOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Marks a metric this switch does not answer. 0 cannot serve for that, as it is a valid answer
    // here.
    int value = -1;
    switch (metric) {
    case PM_SliderThickness:
        value = skinImage(kHandle).height();
        break;
    case PM_SliderControlThickness:
        value = skinImage(kGrooveAfter).height();
        break;
    case PM_SliderLength:
        value = skinImage(kHandle).width();
        break;
    case PM_SliderTickmarkOffset:
        // The base style needs the slider option to work out the offset; without one, no room is
        // reserved for ticks.
        value = slider ? QProxyStyle::pixelMetric(metric, option, widget) : 0;
        break;
    case PM_SliderSpaceAvailable:
        if (slider) {
            const int length = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
            // The distance the handle can travel: a slider 200 pixels long with a handle image 12
            // pixels wide leaves 188.
            value = length - skinImage(kHandle).width();
        } else {
            value = 0;
        }
        break;
    default:
        break;
    }
    // A null image reads as 0; -1 means no answer of our own.
    if (value == -1) return QProxyStyle::pixelMetric(metric, option, widget);
    return value;
}

// Replaces only the size across the slider and keeps the length from contentsSize. tickPosition is
// a set of bits, so ticks on both sides add the offset twice: a thickness of 16 and an offset of 4
// give 24.
QSize ZelvoOldStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                      const QWidget* widget) const {
    const auto* slider = type == CT_Slider ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!slider) return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    int across = pixelMetric(PM_SliderThickness, slider, widget);
    const int offset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    if (slider->tickPosition & QSlider::TicksAbove) across += offset;
    if (slider->tickPosition & QSlider::TicksBelow) across += offset;
    QSize size = contentsSize;
    if (slider->orientation == Qt::Horizontal)
        size.setHeight(across);
    else
        size.setWidth(across);
    return size;
}

int ZelvoOldStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    // With this hint a left click on the groove moves the handle straight to that position instead
    // of by a page step.
    if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace Style
} // namespace Zelvo
