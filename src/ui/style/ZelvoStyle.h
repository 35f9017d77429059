#pragma once
// The skinned widget style every selectable style of the program derives
// from. Its colours come from the two palette files of its resource folder,
// its images from the same folder (the ZelvoStyle folder being the last
// fallback), and it holds the interface scale of the whole interface.
// DarkStyle and MidStyle are the same class under another name and folder.
//
// The style is used on the interface thread only.

#include "ui/style/Palette.h"

#include <QCommonStyle>
#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QString>

#include <memory>

class QProgressBar;
class QStyleOptionFrame;

namespace Zelvo {
namespace Style {

// The dynamic property that names a style's resource folder.
extern const char* const kResourcePathProperty;  // "ResourcePath"

// Makes the styles' embedded folders (":/Styles/...", ":/OldStyle/...",
// ":/cursors/...") readable; once per process, never undone. The style
// constructor calls it.
void registerStyleResources();

// The program's styles: a family number besides Qt's interface.
class BaseStyle : public QCommonStyle {
public:
    // 0 the skinned family, 1 the modern one.
    virtual int styleFamily() const = 0;
};

class ZelvoStyle : public BaseStyle {
    Q_OBJECT

public:
    ZelvoStyle();
    ~ZelvoStyle() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;

    void drawItemText(QPainter* painter, const QRect& rect, int alignment, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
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
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option = nullptr,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;

    int styleFamily() const override;
    // The extended palette, read from "Extended.palette" on first use.
    virtual const ExtendedPalette* extendedPalette() const;
    // The ResourcePath property; empty when it is missing.
    virtual QString resourcePath() const;
    // A skin image by a name relative to the folder: from the pixmap cache,
    // this folder, DarkStyle's (while the application style is ModernGray or
    // MidStyle) or ZelvoStyle's; cached under this folder's path.
    virtual bool findPixmap(const char* name, QPixmap& pixmap) const;

    // The interface scale this style holds.
    double uiScaleValue() const { return m_scale; }
    void setUIScaleValue(double scale) { m_scale = scale; }
    // value x the interface scale.
    double scaled(double value) const { return value * m_scale; }
    // trunc(value x the interface scale): the style's lengths.
    int scaledInt(double value) const;

    // The busy-bar animation, as the drawing reads it.
    int animateStep() const { return m_animateStep; }
    // Poses a step of the busy-bar animation (the timer sets it as time goes).
    void setAnimateStep(int step) { m_animateStep = step; }
    int progressTimerId() const { return m_progressTimerId; }
    const QList<QProgressBar*>& watchedProgressBars() const { return m_progressBars; }

protected:
    // The program's own control elements (numbers from CE_CustomBase): each
    // reads its record only through its own option type; a plain option or
    // a missing widget the element needs paints nothing.
    void drawOwnControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget) const;
    // The program's own complex controls (numbers from CC_CustomBase), by
    // the same rule.
    void drawOwnComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                               const QWidget* widget) const;
    // A QFrame's shape: shaded boxes, panels and lines by the frame's state,
    // plain ones in the active Midlight colour, widths scaled unless the
    // widget has "IgnoreScale"; a styled panel through PE_Frame. Both style
    // families draw CE_ShapedFrame with it.
    void drawShapedFrame(const QStyleOptionFrame* frame, QPainter* painter, const QWidget* widget) const;
    // What polish gives every style family alike: a "TopBar" shape its
    // frameless white-on-top-bar look, an icon button its named icon (at
    // the icon's own size when the button has a shape).
    void polishShapeAndIcon(QWidget* widget) const;

    void timerEvent(QTimerEvent* event) override;

private:
    void forgetProgressBar(const QObject* object);

    mutable std::unique_ptr<QPalette> m_standardPalette;
    mutable std::unique_ptr<ExtendedPalette> m_extendedPalette;
    double m_scale = 1.0;
    QList<QProgressBar*> m_progressBars;
    int m_progressTimerId = 0;
    QElapsedTimer m_progressTime;
    int m_animateStep = 0;
};

class DarkStyle : public ZelvoStyle {
    Q_OBJECT

public:
    DarkStyle();
};

class MidStyle : public ZelvoStyle {
    Q_OBJECT

public:
    MidStyle();
};

} // namespace Style
} // namespace Zelvo
