/*
 * Supplies the skinned style's palettes, image lookup, widget polishing, text, icons, layout gaps
 * and busy-bar clock, plus two variants that differ in name and folder. The ResourcePath property
 * steers it: palettes are read through it on first use and then kept, while images go through the
 * pixmap cache. Polishing installs the style as event filter on progress bars; their show and hide
 * events fill and empty a list that starts and stops one timer, whose ticks set the animation
 * step. Subclass constructors run after the base one, so the base constructor must not load a
 * palette: the final folder is not set yet.
 */
#include "ui/style/ZelvoStyle.h"

#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleLogging.h"
#include "ui/style/StyleIcons.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QStyleOption>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QXmlStreamReader>

#include <stdexcept>

// The style bundle is built into the resources library; Q_INIT_RESOURCE must
// be used outside any namespace.
static void initStyleBundle() {
    Q_INIT_RESOURCE(zelvostyles);
}

namespace Zelvo {
namespace Style {

const char* const kResourcePathProperty = "ResourcePath";

namespace {

// File names are appended straight to these folders, so the trailing slash has to stay.
const QString kZelvoStyleFolder = QStringLiteral(":/Styles/ZelvoStyle/");
const QString kDarkStyleFolder = QStringLiteral(":/Styles/DarkStyle/");
// 40 ms per step gives 25 animation steps a second.
constexpr int kBusyFrameMs = 40;

// Matched by name through inherits(), because no header included here declares these classes for a
// qobject_cast.
const char* const kHoverClassNames[] = {"QWorkspaceTitleBar", "QDockSeparator", "QDockWidgetSeparator",
                                        "Q3DockWindowResizeHandle"};

bool inheritsHoverClassName(const QWidget* w) {
    for (const char* name : kHoverClassNames)
        if (w->inherits(name)) return true;
    return false;
}

// The widgets that get hover events from the style; with the tool button
// only while polishing.
bool wantsHover(const QWidget* w, bool withToolButton) {
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QSplitterHandle*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSlider*>(w) ||
           qobject_cast<const QSizeGrip*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w) || (withToolButton && qobject_cast<const QToolButton*>(w)) ||
           inheritsHoverClassName(w);
}

bool parentIsToolBar(const QWidget* w) { return w->parentWidget() && qobject_cast<QToolBar*>(w->parentWidget()); }

// Gives the objectName that the style constructors set, which findPixmap compares. Without a
// QApplication there is no widget style to ask, so the name is empty and matches no style.
QString applicationStyleName() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QString();
    return QApplication::style()->objectName();
}

struct StandardIconName {
    QStyle::StandardPixmap pixmap;
    const char* name;
};

// Searched from the top by standardIcon(); a pixmap without a row here gets QCommonStyle's icon.
// The names double as values of the button's icon property.
const StandardIconName kStandardIcons[] = {
    {QStyle::SP_MessageBoxInformation, "std/MessageBoxInformation"},
    {QStyle::SP_MessageBoxWarning, "std/MessageBoxWarning"},
    {QStyle::SP_MessageBoxCritical, "std/MessageBoxCritical"},
    {QStyle::SP_MessageBoxQuestion, "std/MessageBoxQuestion"},
    {QStyle::SP_FileDialogToParent, "std/to_parent"},
    {QStyle::SP_FileDialogNewFolder, "std/new_folder"},
    {QStyle::SP_FileDialogDetailedView, "std/view_detail"},
    {QStyle::SP_FileDialogContentsView, "std/view_thumb"},
    {QStyle::SP_FileDialogListView, "std/view_list"},
    {QStyle::SP_ArrowBack, "std/arrow_back"},
    {QStyle::SP_ArrowForward, "std/arrow_forward"},
};

} // namespace

void registerStyleResources() {
    // The initializer of a local static runs once, however many styles are constructed, so
    // repeated calls cost only a check.
    static const bool registered = [] {
        initStyleBundle();
        return true;
    }();
    Q_UNUSED(registered)
}

// ------------------------------------------------------------ ZelvoStyle

ZelvoStyle::ZelvoStyle() {
    setObjectName(QStringLiteral("ZelvoStyle"));
    // DarkStyle and MidStyle overwrite this property in their own constructors, which run later.
    setProperty(kResourcePathProperty, kZelvoStyleFolder);
    registerStyleResources();
}

ZelvoStyle::~ZelvoStyle() {
    // The list only borrows its bars, so clearing it deletes no widget. The pointer
    // extendedPalette() handed out does end here, with the palette it points to.
    m_progressBars.clear();
    m_extendedPalette.reset();
    m_standardPalette.reset();
}

int ZelvoStyle::styleFamily() const { return 0; }

// Read afresh on each call: a changed property redirects the next image lookup, but palettes
// already loaded stay as they are.
QString ZelvoStyle::resourcePath() const { return property(kResourcePathProperty).toString(); }

QPalette ZelvoStyle::standardPalette() const {
    // The default palette is stored before the file is tried. If opening or parsing fails, that
    // default is what callers get, and the file is not tried again on later calls.
    if (!m_standardPalette) {
        m_standardPalette.reset(new QPalette());
        const QString path = resourcePath() + QLatin1String("Standard.palette");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qCDebug(lcStyle(), "Can not find standard palette file: %s", qPrintable(path));
        } else {
            QXmlStreamReader reader(&file);
            try {
                *m_standardPalette = readStandardPalette(reader, QPalette());
            } catch (const std::exception& e) {
                // The exception leaves before the assignment happens, so a half-read file cannot
                // leave a partly filled palette behind.
                qCDebug(lcStyle(), "Can not parse standard palette file: %s (%s)", qPrintable(path), e.what());
            }
        }
    }
    return *m_standardPalette;
}

// Loads like standardPalette(): one attempt, with a default-constructed palette kept on failure,
// so the result is not null. The style keeps ownership and callers must not delete it.
const ExtendedPalette* ZelvoStyle::extendedPalette() const {
    if (!m_extendedPalette) {
        m_extendedPalette.reset(new ExtendedPalette());
        const QString path = resourcePath() + QLatin1String("Extended.palette");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qCDebug(lcStyle(), "Can not find extended palette file: %s", qPrintable(path));
        } else {
            QXmlStreamReader reader(&file);
            try {
                *m_extendedPalette = readExtendedPalette(reader, ExtendedPalette());
            } catch (const std::exception& e) {
                qCDebug(lcStyle(), "Can not parse extended palette file: %s (%s)", qPrintable(path), e.what());
            }
        }
    }
    return m_extendedPalette.get();
}

// Tries the cache, the own folder and then the fallbacks. With MidStyle as the application style,
// "std/arrow_back" is looked for under MidStyle, then DarkStyle, then ZelvoStyle. A null name
// counts as empty.
bool ZelvoStyle::findPixmap(const char* name, QPixmap& pixmap) const {
    const QString relative = QString::fromUtf8(name ? name : "");
    const QString path = resourcePath() + relative;
    if (QPixmapCache::find(path, &pixmap)) return true;
    bool found = loadPixmapForScale(pixmap, path);
    if (!found) {
        const QString style = applicationStyleName();
        if (style == QLatin1String("ModernGray") || style == QLatin1String("MidStyle"))
            found = loadPixmapForScale(pixmap, kDarkStyleFolder + relative);
    }
    if (!found) found = loadPixmapForScale(pixmap, kZelvoStyleFolder + relative);
    // The key is the own folder's path even when a fallback supplied the image, so the next lookup
    // ends at the cache. A miss is not stored and walks all the folders again.
    if (found) QPixmapCache::insert(path, pixmap);
    return found;
}

void ZelvoStyle::polishShapeAndIcon(QWidget* widget) const {
    const QString shape = widget->property(kShapeProperty).toString();
    if (shape == QLatin1String(kShapeTopBar)) {
        widget->setContentsMargins(0, 0, 0, 0);
        if (auto* frame = qobject_cast<QFrame*>(widget)) frame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
        QPalette palette = widget->palette();
        const QColor window =
            colorFromPalette(*extendedPalette(), TopBarBackground, palette.color(QPalette::Window));
        // Set for all colour groups, so the bar looks the same in an inactive window or when
        // disabled.
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(window));
        palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white));
        widget->setPalette(palette);
        // Without auto-fill a plain widget would not paint the Window brush set above.
        widget->setAutoFillBackground(true);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString iconName = button->property(kIconProperty).toString();
        if (!iconName.isEmpty()) {
            // An icon the program has already set on the button wins over the named one.
            if (button->icon().isNull())
                button->setIcon(iconByPrefix(iconName, button->property(kIconSizeProperty).toSize()));
            const QIcon icon = button->icon();
            // actualSize() does not exceed the size asked for, so 512 x 512 acts as an upper
            // limit: a 24 x 24 pixmap icon yields 24 x 24. Buttons without a shape keep the icon
            // size they had.
            if (!icon.isNull() && !shape.isEmpty())
                button->setIconSize(icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
        }
    }
}

void ZelvoStyle::polish(QWidget* widget) {
    if (!widget) return;
    polishShapeAndIcon(widget);
    if (wantsHover(widget, true)) widget->setAttribute(Qt::WA_Hover, true);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget) || parentIsToolBar(widget))
        widget->setBackgroundRole(QPalette::Window);
    // This filter is what feeds eventFilter(); without it a bar would not enter the animation
    // list.
    if (qobject_cast<QProgressBar*>(widget)) widget->installEventFilter(this);
    scaleWidget(widget, false);
}

void ZelvoStyle::unpolish(QWidget* widget) {
    if (!widget) return;
    if (wantsHover(widget, false)) widget->setAttribute(Qt::WA_Hover, false);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBox*>(widget) || qobject_cast<QToolBar*>(widget) ||
        parentIsToolBar(widget))
        widget->setBackgroundRole(QPalette::Button);
    if (qobject_cast<QProgressBar*>(widget)) widget->removeEventFilter(this);
}

void ZelvoStyle::polish(QApplication* application) {
    updateApplicationFont(application);
    QCommonStyle::polish(application);
}

void ZelvoStyle::unpolish(QApplication* application) { QCommonStyle::unpolish(application); }

void ZelvoStyle::polish(QPalette& palette) { QCommonStyle::polish(palette); }

// Keeps the list of shown progress bars. It returns false in every case, so the watched widget
// still handles its own events.
bool ZelvoStyle::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
            // Connected only when the bar is not listed yet, so showing a listed bar again adds no
            // second connection. The signal covers a bar that is deleted while still in the list.
            if (!m_progressBars.contains(bar))
                connect(bar, &QObject::destroyed, this, [this](QObject* gone) { forgetProgressBar(gone); });
            m_progressBars.append(bar);
            // Only the step from an empty list to one entry starts the clock and timer; later bars
            // join the running animation in phase.
            if (m_progressBars.size() == 1) {
                m_progressTime.start();
                m_progressTimerId = startTimer(kBusyFrameMs, Qt::CoarseTimer);
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        forgetProgressBar(watched);
        break;
    default:
        break;
    }
    return false;
}

void ZelvoStyle::forgetProgressBar(const QObject* object) {
    if (m_progressBars.isEmpty()) return;
    // Compared by address: a bar being destroyed is no QProgressBar any more.
    const void* address = object;
    bool removed = false;
    // Walks backwards so that removeAt() does not shift entries still to be visited, and goes on
    // after a hit so that repeated entries of one bar go too.
    for (int i = m_progressBars.size() - 1; i >= 0; --i) {
        if (static_cast<const void*>(m_progressBars.at(i)) == address) {
            m_progressBars.removeAt(i);
            removed = true;
        }
    }
    if (removed) disconnect(object, &QObject::destroyed, this, nullptr);
    // The id must return to 0 along with the kill, since timerEvent() treats 0 as no timer
    // running.
    if (m_progressBars.isEmpty() && m_progressTimerId != 0) {
        killTimer(m_progressTimerId);
        m_progressTimerId = 0;
    }
}

void ZelvoStyle::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_progressTimerId && m_progressTimerId != 0) {
        // The step comes from elapsed time, not from counting ticks, so a late tick skips steps
        // instead of slowing the animation: 130 ms gives step 3.
        m_animateStep = static_cast<int>(m_progressTime.elapsed() / kBusyFrameMs);
        // Only bars with minimum and maximum both 0, Qt's busy state, are repainted; the others
        // stay listed but cost no drawing.
        for (QProgressBar* bar : qAsConst(m_progressBars))
            if (bar->minimum() == 0 && bar->maximum() == 0) bar->update();
    }
    event->ignore();
}

void ZelvoStyle::drawItemText(QPainter* painter, const QRect& rect, int alignment, const QPalette& palette,
                              bool enabled, const QString& text, QPalette::ColorRole textRole) const {
    if (text.isEmpty() || !painter) return;
    const QPen savedPen = painter->pen();
    // With NoRole the painter's current pen is used as it is, which lets a caller choose a colour
    // of its own, as the group box title does.
    if (textRole != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(textRole), savedPen.widthF(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QRect textRect = rect.adjusted(0, -1, 0, 0);
    if (!enabled && proxy()->styleHint(SH_DitherDisabledText)) {
        QRect bounds;
        painter->drawText(textRect, alignment, text, &bounds);
        painter->fillRect(bounds, QBrush(painter->background().color(), Qt::Dense5Pattern));
        return;
    }
    // Etched text is drawn twice: first a shifted copy in the etch colour, then the text itself
    // over it.
    if (!enabled && proxy()->styleHint(SH_EtchDisabledText)) {
        const QColor inactive = palette.color(QPalette::Inactive, textRole == QPalette::NoRole ? QPalette::Text : textRole);
        // A weighted brightness from 0 to 255. Black text gives 0 and is etched in the Light
        // colour; white text gives 255, above the limit of 141, and is etched in a fixed gray.
        const int gray = (11 * inactive.red() + 16 * inactive.green() + 5 * inactive.blue()) / 32;
        const QColor etch = gray < 141 ? palette.color(QPalette::Light) : QColor(180, 180, 180);
        const QPen textPen = painter->pen();
        // The shift grows at half the rate of the scale: 1 pixel at scale 1, 1.5 at scale 2. It is
        // fractional, hence the QRectF below.
        const double offset = (m_scale - 1.0) / 2.0 + 1.0;
        painter->setPen(etch);
        painter->drawText(QRectF(textRect).translated(offset, offset), alignment, text);
        painter->setPen(textPen);
    }
    painter->drawText(textRect, alignment, text);
    painter->setPen(savedPen);
}

QPixmap ZelvoStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                                   const QWidget* widget) const {
    return QCommonStyle::standardPixmap(standardPixmap, option, widget);
}

QIcon ZelvoStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const {
    for (const StandardIconName& entry : kStandardIcons) {
        if (entry.pixmap != standardIcon) continue;
        const QString name = QString::fromLatin1(entry.name);
        const QIcon icon = iconByPrefix(name, QSize(-1, -1));
        // A name that yields no icon leaves the loop and ends at QCommonStyle's icon.
        if (icon.isNull()) break;
        // The name is also stored on the button, where polishShapeAndIcon() reads the same
        // property. This is a side effect on a widget passed as const.
        if (qobject_cast<const QAbstractButton*>(widget))
            const_cast<QWidget*>(widget)->setProperty(kIconProperty, name);
        return icon;
    }
    return QCommonStyle::standardIcon(standardIcon, option, widget);
}

QPixmap ZelvoStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                        const QStyleOption* option) const {
    // When the palette gives disabled and active text the same colour, the icon is not grayed
    // either, so that it matches its text.
    if (option && iconMode == QIcon::Disabled &&
        option->palette.color(QPalette::Active, QPalette::WindowText) ==
            option->palette.color(QPalette::Disabled, QPalette::WindowText))
        iconMode = QIcon::Active;
    return QCommonStyle::generatedIconPixmap(iconMode, pixmap, option);
}

// The first matching rule wins, so the order of the tests is part of the result: a label beside a
// push button gets 10, not the label's 5. The values are plain pixels, without the interface
// scale.
int ZelvoStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                              Qt::Orientation orientation, const QStyleOption* option, const QWidget* widget) const {
    Q_UNUSED(option)
    Q_UNUSED(widget)
    using C = QSizePolicy;
    const bool vertical = orientation == Qt::Vertical;
    if (control2 == C::ButtonBox) return 11;
    if (control1 == C::ButtonBox || control2 == C::ButtonBox || control1 == C::PushButton ||
        control2 == C::PushButton)
        return vertical ? 9 : 10;
    // Only a label in first place counts. A label followed by a frame leaves the switch and gets
    // 11 further down.
    if (control1 == C::Label) {
        switch (control2) {
        case C::DefaultType:
        case C::CheckBox:
        case C::ComboBox:
        case C::Label:
        case C::LineEdit:
        case C::RadioButton:
        case C::Slider:
        case C::SpinBox:
        case C::ToolButton:
            return 5;
        default:
            break;
        }
    }
    if ((control1 == C::CheckBox && (control2 == C::CheckBox || control2 == C::RadioButton)) ||
        (control1 == C::RadioButton && control2 == C::CheckBox))
        return vertical ? 2 : 8;
    if (control1 == C::RadioButton && control2 == C::RadioButton) return vertical ? 1 : 8;
    // Applies to what precedes the box in a row; a label or push button there has already returned
    // its own gap.
    if (!vertical && (control2 == C::CheckBox || control2 == C::RadioButton)) return 8;
    auto either = [control1, control2](std::initializer_list<C::ControlType> kinds) {
        for (C::ControlType k : kinds)
            if (control1 == k || control2 == k) return true;
        return false;
    };
    // Tested before the input fields, so a combo box next to a group box gets 11 and not 7.
    if (either({C::Frame, C::GroupBox, C::TabWidget})) return 11;
    if (either({C::ComboBox, C::Line, C::LineEdit, C::Slider, C::SpinBox})) return 7;
    return 6;
}

// ------------------------------------------------------------ DarkStyle, MidStyle

DarkStyle::DarkStyle() {
    // The base constructor has already set its own name and folder and registered the resources;
    // these two lines replace the first two.
    setObjectName(QStringLiteral("DarkStyle"));
    setProperty(kResourcePathProperty, QStringLiteral(":/Styles/DarkStyle/"));
}

MidStyle::MidStyle() {
    // findPixmap() compares this exact name to decide on the DarkStyle fallback, so both places
    // must change together.
    setObjectName(QStringLiteral("MidStyle"));
    setProperty(kResourcePathProperty, QStringLiteral(":/Styles/MidStyle/"));
}

} // namespace Style
} // namespace Zelvo
