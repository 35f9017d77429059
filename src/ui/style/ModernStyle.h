#pragma once
// The modern, flat styles: ModernStyle (light) and its dark variant
// ModernGray, the application's default. They keep everything of the
// skinned style they do not replace and prepare widgets in their own way.

#include "ui/style/ZelvoStyle.h"

#include <QRegion>

class QStyleOptionTab;

namespace Zelvo {
namespace Style {

class ModernStyle : public ZelvoStyle {
    Q_OBJECT

public:
    ModernStyle();
    ~ModernStyle() override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using ZelvoStyle::polish;
    using ZelvoStyle::unpolish;

    int styleFamily() const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    // The rounded keyboard-focus mark of shaped tool buttons and the news
    // button; nothing without State_HasFocus.
    void drawFocusFrame(const QStyleOption* option, QPainter* painter) const;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // Hints it does not answer are QCommonStyle's, not the skinned style's.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    // The text and icon rectangles of a tab (the icon one only written for a
    // tab with an icon); a vertical tab's rectangle is moved to the origin,
    // not turned.
    void modernTabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                         QRect* iconRect) const;

    // The image cached under `path` (loaded at the interface scale on a
    // miss), each pixel lighter by `factor` percent, alpha kept, centred on
    // (cx, cy). Nothing when the image does not load.
private:
    void drawModernOwnControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const;
    void drawModernOwnComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const;
    void drawModernToolButton(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;

public:
    void drawLightenedPixmap(QPainter* painter, const QString& path, int factor, double cx, double cy) const;
};

// The floating dock's window mask: the rectangle's octagon with corners cut
// round(8 x uiScale()) along each edge, in the rectangle's own coordinates;
// empty for an invalid rectangle.
QRegion chamferedFrameMask(const QRect& rect);

class ModernGray : public ModernStyle {
    Q_OBJECT

public:
    ModernGray();
    ~ModernGray() override;
};

} // namespace Style
} // namespace Zelvo
