/*
 * Prepares widgets for the modern styles when Qt polishes them, and draws the brightened arrow
 * images. The object name set in each constructor doubles as a resource folder name: the arrow
 * paths are built from the application style's object name. Those paths are also the keys in
 * QPixmapCache, through which the preloading done while polishing and the later drawing share one
 * loaded image. ModernGray inherits all behaviour here and replaces just the name and the resource
 * path.
 */
#include "ui/style/ModernStyle.h"

#include "ui/style/StyleIcons.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QListView>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QSplitterHandle>
#include <QTabBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

namespace Zelvo {
namespace Style {

namespace {

const char* const kArrowImages[] = {"/components/arrow_down-checked.svg", "/components/arrow_down-normal.svg",
                                    "/components/arrow_down-disabled.svg"};
// Matched by name through QObject::inherits(), so these classes need no header here.
const char* const kHoverClassNames[] = {"QWorkspaceTitleBar", "QDockSeparator", "QDockWidgetSeparator",
                                        "Q3DockWindowResizeHandle"};

// True when w is one of the listed classes or derives from one; a null w gives false.
template <typename... Ts>
bool isAny(const QWidget* w) {
    return (... || (qobject_cast<const Ts*>(w) != nullptr));
}

bool inheritsHoverClassName(const QWidget* w) {
    for (const char* name : kHoverClassNames)
        if (w->inherits(name)) return true;
    return false;
}

bool parentIsToolBar(const QWidget* w) { return w->parentWidget() && qobject_cast<QToolBar*>(w->parentWidget()); }

// Changes a copy of the widget's current font, so family and size stay as they are.
void setFontWeight(QWidget* w, int weight) {
    QFont font = w->font();
    font.setWeight(weight);
    w->setFont(font);
}

// The inner box of the program's wrapping spin boxes, null when there is
// none or it is gone.
QAbstractSpinBox* innerSpinBox(QWidget* w) {
    const auto* holder = dynamic_cast<const InnerSpinBoxHolder*>(w);
    return holder ? holder->innerSpinBox() : nullptr;
}

void cacheArrowImages() {
    const QString style = QApplication::style()->objectName();
    for (const char* ending : kArrowImages) {
        const QString path = QStringLiteral(":/Styles/") + style + QLatin1String(ending);
        QPixmap pm;
        // This runs for each polished widget, so images already cached are skipped; one that was
        // evicted or failed to load is tried again.
        if (QPixmapCache::find(path, &pm)) continue;
        if (loadPixmapForScale(pm, path)) QPixmapCache::insert(path, pm);
    }
}

} // namespace

ModernStyle::ModernStyle() {
    setObjectName(QStringLiteral("ModernStyle"));
    setProperty(kResourcePathProperty, QStringLiteral(":/Styles/ModernStyle/"));
}

ModernStyle::~ModernStyle() = default;

// Not overridden by ModernGray, so both styles report the same family.
int ModernStyle::styleFamily() const { return 1; }

void ModernStyle::polish(QWidget* widget) {
    if (!widget) return;
    polishShapeAndIcon(widget);
    if (isAny<QPushButton, QComboBox, QAbstractSpinBox, QGroupBox, QSplitterHandle, QTabBar, QScrollBar, QSlider,
              QSizeGrip, QCheckBox, QRadioButton, QToolButton, QTreeView, QListView>(widget)) {
        // Qt repaints a widget on mouse enter and leave when this attribute is set; the hover
        // colours depend on it.
        widget->setAttribute(Qt::WA_Hover, true);
        if (isAny<QComboBox, QAbstractSpinBox, QPushButton, QTabBar, QTreeView, QListView>(widget))
            setFontWeight(widget, QFont::Bold);
    }
    if (QAbstractSpinBox* inner = innerSpinBox(widget)) inner->setAlignment(Qt::AlignCenter);
    // Other QAbstractSpinBox kinds, such as date editors, keep their alignment.
    if (isAny<QSpinBox, QDoubleSpinBox>(widget)) static_cast<QAbstractSpinBox*>(widget)->setAlignment(Qt::AlignCenter);
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setFlat(true);
        group->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    cacheArrowImages();
    if (inheritsHoverClassName(widget)) widget->setAttribute(Qt::WA_Hover, true);
    if (isAny<QMenuBar, QToolBar>(widget) || parentIsToolBar(widget)) widget->setBackgroundRole(QPalette::Window);
    // Installing the same filter again just moves it to the front, so repeated polishing does not
    // make it run twice.
    if (qobject_cast<QProgressBar*>(widget)) widget->installEventFilter(this);
    scaleWidget(widget, false);
}

void ModernStyle::unpolish(QWidget* widget) {
    if (!widget) return;
    if (isAny<QPushButton, QComboBox, QAbstractSpinBox, QGroupBox, QSplitterHandle, QTabBar, QScrollBar, QSlider,
              QSizeGrip, QCheckBox, QRadioButton>(widget))
        widget->setAttribute(Qt::WA_Hover, false);
    if (inheritsHoverClassName(widget)) widget->setAttribute(Qt::WA_Hover, false);
    if (isAny<QComboBox, QAbstractSpinBox, QPushButton, QTabBar>(widget)) setFontWeight(widget, QFont::Normal);
    // A wrapper's inner box takes precedence; the double spin box branch is tried when there is
    // none.
    if (QAbstractSpinBox* inner = innerSpinBox(widget))
        inner->setAlignment(Qt::AlignLeft);
    else if (auto* box = qobject_cast<QDoubleSpinBox*>(widget))
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setFlat(false);
        group->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (isAny<QMenuBar, QToolBox, QToolBar>(widget) || parentIsToolBar(widget))
        widget->setBackgroundRole(QPalette::Button);
    if (qobject_cast<QProgressBar*>(widget)) widget->removeEventFilter(this);
}

void ModernStyle::drawLightenedPixmap(QPainter* painter, const QString& path, int factor, double cx,
                                      double cy) const {
    if (!painter) return;
    QPixmap pm;
    if (!QPixmapCache::find(path, &pm)) {
        if (!loadPixmapForScale(pm, path)) return;
        // The image is cached as loaded and lightened anew on each call, so callers with different
        // factors can share the entry.
        QPixmapCache::insert(path, pm);
    }
    // Rounded to whole pixels so the image is not resampled: a width of 9 centred on 50 starts at
    // 46.
    const int left = qRound(cx - pm.width() / 2.0);
    const int top = qRound(cy - pm.height() / 2.0);
    // ARGB32 is not premultiplied, so half-transparent edge pixels are lightened from their true
    // colour.
    QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(line[x]);
            // Scales the HSV value: at factor 150 a value of 100 becomes 150, while 200 would give
            // 300, so it stops at 255 and the excess is taken from the saturation. Black stays
            // black.
            QColor lighter = c.lighter(factor);
            lighter.setAlpha(c.alpha());
            line[x] = lighter.rgba();
        }
    }
    painter->drawImage(QPointF(left, top), image);
}

ModernGray::ModernGray() {
    // The base constructor has already set ModernStyle's name and path; these calls replace them.
    setObjectName(QStringLiteral("ModernGray"));
    setProperty(kResourcePathProperty, QStringLiteral(":/Styles/ModernGray/"));
}

ModernGray::~ModernGray() = default;

} // namespace Style
} // namespace Zelvo
