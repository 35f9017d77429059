#pragma once
// The program's own style numbers (pixel metrics, primitive, control and
// complex-control elements above Qt's custom bases) and the option records
// its widgets fill to have them painted. Each record has a type of its own,
// set by its constructor, so that an element reads the appended fields only
// from a record of its type and never past the end of a plain Qt option
// (qstyleoption_cast<Record*> checks the type and version).

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QPalette>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStyle>
#include <QStyleOption>

class QAbstractSpinBox;

namespace Zelvo {
namespace Style {

// Pixel metrics.
enum CustomPixelMetric : unsigned {
    PM_LineDockSpacing = QStyle::PM_CustomBase + 3,
    PM_LineDockMarginLeft = QStyle::PM_CustomBase + 4,
    PM_LineDockMarginTop = QStyle::PM_CustomBase + 5,
    PM_LineDockMarginRight = QStyle::PM_CustomBase + 6,
    PM_LineDockMarginBottom = QStyle::PM_CustomBase + 7,
    PM_FloatingDockMarginLeft = QStyle::PM_CustomBase + 8,
    PM_FloatingDockMarginTop = QStyle::PM_CustomBase + 9,
    PM_FloatingDockMarginRight = QStyle::PM_CustomBase + 10,
    PM_FloatingDockMarginBottom = QStyle::PM_CustomBase + 11,
    PM_NavigatorSliderMaxWidth = QStyle::PM_CustomBase + 16,
    PM_TopBarHeight = QStyle::PM_CustomBase + 19,
    PM_ParamSpinBoxWidth = QStyle::PM_CustomBase + 24,
    PM_BusyProgressLength = QStyle::PM_CustomBase + 27,
    PM_SliderGrooveWidth = QStyle::PM_CustomBase + 28,
};

// Primitive elements.
enum CustomPrimitiveElement : unsigned {
    PE_NewsItemBackground = QStyle::PE_CustomBase + 2,
    PE_ShadowWidgetFrame = QStyle::PE_CustomBase + 6,
};

// Control elements.
enum CustomControlElement : unsigned {
    CE_ToolPalettePanel = QStyle::CE_CustomBase + 1,
    CE_PopupPanel = QStyle::CE_CustomBase + 2,
    CE_PushButtonTab = QStyle::CE_CustomBase + 4,
    CE_ColorWell = QStyle::CE_CustomBase + 5,
};

// Complex controls.
enum CustomComplexControl : unsigned {
    CC_NewsButton = QStyle::CC_CustomBase + 2,
    CC_LineDockFrame = QStyle::CC_CustomBase + 4,
    CC_FloatingDockFrame = QStyle::CC_CustomBase + 5,
    CC_ColorSlider = QStyle::CC_CustomBase + 9,
};

inline QStyle::PixelMetric toQt(CustomPixelMetric m) { return static_cast<QStyle::PixelMetric>(m); }
inline QStyle::PrimitiveElement toQt(CustomPrimitiveElement e) { return static_cast<QStyle::PrimitiveElement>(e); }
inline QStyle::ControlElement toQt(CustomControlElement e) { return static_cast<QStyle::ControlElement>(e); }
inline QStyle::ComplexControl toQt(CustomComplexControl c) { return static_cast<QStyle::ComplexControl>(c); }

// Option types of the records below.
enum CustomOptionType : int {
    SO_ToolPalette = QStyleOption::SO_CustomBase + 1,
    SO_ColorWell = QStyleOption::SO_CustomBase + 2,
    SO_ShadowWidget = QStyleOption::SO_CustomBase + 3,
    SO_NewsButton = QStyleOption::SO_ComplexCustomBase + 1,
    SO_PushButtonTab = QStyleOption::SO_ComplexCustomBase + 2,
    SO_LineDock = QStyleOption::SO_ComplexCustomBase + 3,
    SO_LineDockMetric = QStyleOption::SO_ComplexCustomBase + 4,
    SO_ColorSlider = QStyleOption::SO_ComplexCustomBase + 5,
    SO_GeneralSlider = QStyleOption::SO_ComplexCustomBase + 6,
};

// The tool palette's background and grip (CE_ToolPalettePanel).
class ToolPaletteOption : public QStyleOption {
public:
    enum { Type = SO_ToolPalette, Version = 1 };
    ToolPaletteOption() : QStyleOption(Version, Type) {}

    int dockPosition = 0;
    bool hasHandle = false;
    bool floating = false;
    int spacing = 0;
};

// A flat checkable push button drawn as a tab (CE_PushButtonTab).
class PushButtonTabOption : public QStyleOptionToolButton {
public:
    enum { Type = SO_PushButtonTab, Version = 1 };
    PushButtonTabOption() {
        type = Type;
        version = Version;
    }

    bool reserved = false;
    bool checked = false;
    bool enabled = true;
    QString text;
};

// A colour field (CE_ColorWell).
class ColorWellOption : public QStyleOption {
public:
    enum { Type = SO_ColorWell, Version = 1 };
    ColorWellOption() : QStyleOption(Version, Type) {}

    QColor color;
    bool enabled = true;
    QColor frameColor;
    int frameWidth = 0;
    int radius = 0;
    bool bevel = false;
    bool innerRing = false;
};

// A line dock's frame (CC_LineDockFrame).
class LineDockOption : public QStyleOptionComplex {
public:
    enum { Type = SO_LineDock, Version = 1 };
    LineDockOption() : QStyleOptionComplex(Version, Type) {}

    int dockArea = 0;  // Qt::DockWidgetArea, 0 when not docked
    QMargins margins;
    int orientation = Qt::Vertical;
    QRect firstLayoutRect{0, 0, -1, -1};
    QRect secondLayoutRect{0, 0, -1, -1};
};

// Asks a line dock layout's margins (PM_LineDockMargin...).
class LineDockMetricOption : public QStyleOptionComplex {
public:
    enum { Type = SO_LineDockMetric, Version = 1 };
    enum { kHorizontal = 1, kVertical = 2 };
    explicit LineDockMetricOption(int dockOrientation = kVertical)
        : QStyleOptionComplex(Version, Type), orientation(dockOrientation) {}

    int orientation;
};

// The colour slider of the colour widgets (CC_ColorSlider).
class ColorSliderOption : public QStyleOptionComplex {
public:
    enum { Type = SO_ColorSlider, Version = 1 };
    ColorSliderOption() : QStyleOptionComplex(Version, Type) {}

    int handlePos = 0;
    int handleRadius = 0;
    QBrush barBrush;
};

// The sliders of the parameter rows (CC_Slider); a transparent groove brush
// means no groove brush.
class GeneralSliderOption : public QStyleOptionSlider {
public:
    enum { Type = SO_GeneralSlider, Version = 2 };
    GeneralSliderOption() {
        type = Type;
        version = Version;
    }

    QBrush grooveBrush{Qt::transparent};
};

// The option as a slider: a plain Qt slider option or the program's
// sliders' record (whose own type keeps Qt's cast from taking it); null for
// anything else.
inline const QStyleOptionSlider* sliderOption(const QStyleOption* option) {
    if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) return slider;
    return qstyleoption_cast<const GeneralSliderOption*>(option);
}

// The frame over a shadowed widget (PE_ShadowWidgetFrame).
class ShadowWidgetOption : public QStyleOption {
public:
    enum { Type = SO_ShadowWidget, Version = 1 };
    ShadowWidgetOption() : QStyleOption(Version, Type) {}

    QRectF shadowRect;
    QPalette shadowPalette;
};

// The news button of the main window (CC_NewsButton).
class NewsButtonOption : public QStyleOptionComplex {
public:
    enum { Type = SO_NewsButton, Version = 1 };
    NewsButtonOption() : QStyleOptionComplex(Version, Type) {}

    QIcon icon;
    bool highlighted = false;
    bool down = false;
};

// Implemented by the spin boxes that wrap an inner QSpinBox or
// QDoubleSpinBox; the modern style polishes the inner box and skips a null
// one (an inner box already destroyed).
class InnerSpinBoxHolder {
public:
    virtual ~InnerSpinBoxHolder() = default;
    virtual QAbstractSpinBox* innerSpinBox() const = 0;
};

} // namespace Style
} // namespace Zelvo
