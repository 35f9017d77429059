#pragma once
// The oldest style: a proxy over Qt's Fusion style that only draws
// horizontal sliders from the skin images of ":/OldStyle/". It has no
// interface scale, palette files or style family, so the rest of the
// program treats it as a foreign style.

#include <QPixmap>
#include <QProxyStyle>
#include <QString>

namespace Zelvo {
namespace Style {

class ZelvoOldStyle : public QProxyStyle {
public:
    ZelvoOldStyle();
    ~ZelvoOldStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // A skin image by a name relative to the folder, cached under the bare
    // name and used at its stored size.
    virtual bool findPixmap(const char* name, QPixmap& pixmap) const;
    virtual QString resourcePath() const;

private:
    QPixmap skinImage(const char* name) const;
};

} // namespace Style
} // namespace Zelvo
