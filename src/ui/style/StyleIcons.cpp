/*
 * Turns names and paths into icons, pixmaps and cursors. A relative icon name goes from
 * iconByPrefix into a StyleIconEngine, whose load runs loadIconForEngine; that tries the installed
 * style's folder and then related ones, each through iconByPrefixAbs, which collects the state
 * images from single files. The style folder and the interface scale are read afresh at each
 * request, and the engine keeps the pair it loaded with so that it can notice a change before it
 * paints. Failure travels as a null icon or pixmap, except for cursors, which end as the arrow.
 */
#include "ui/style/StyleIcons.h"

#include "application/ZelvoApplication.h"
#include "ui/style/UIScale.h"
#include "ui/style/StyleLogging.h"
#include "ui/style/ZelvoStyle.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>

#include <cmath>

namespace Zelvo {
namespace Style {

// A const at namespace scope is normally local to its source file; the extern declaration in the
// included header is what makes this one linkable from elsewhere.
const char* const kCursorFolder = ":/cursors/";

namespace {

const QString kZelvoStyleFolder = QStringLiteral(":/Styles/ZelvoStyle/");
const QString kDarkStyleFolder = QStringLiteral(":/Styles/DarkStyle/");
const QString kMidStyleFolder = QStringLiteral(":/Styles/MidStyle/");
constexpr double kFadedOpacity = 0.25;

// The cast fails both without an application object and with one that is not a QApplication, so
// callers get null and QApplication::style() is not reached.
QStyle* applicationStyle() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return QApplication::style();
}

// loadIconForEngine compares this object name with the known styles. An empty result matches none
// of them and so leads to the ZelvoStyle folder as the only fallback.
QString applicationStyleName() {
    QStyle* style = applicationStyle();
    return style ? style->objectName() : QString();
}

// The test for at >= 0 is needed for two-character paths: indexOf gives -1 there, which would
// equal size() - 3.
bool isSvgPath(const QString& path) {
    const int at = path.indexOf(QLatin1String("svg"));
    return at >= 0 && at == path.size() - 3;
}

// An SVG state image, or the replacement when the file is missing or does
// not load.
QPixmap svgOr(const QString& path, const QSize& size, double scale, const QPixmap& replacement) {
    if (!QFile::exists(path)) return replacement;
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return replacement;
    return renderSvg(renderer, size, scale);
}

// A null pixmap stands for a missing or unreadable file, so no separate existence test is made.
QPixmap pngOr(const QString& path, const QSize& size, double scale, const QPixmap& replacement) {
    const QPixmap pm = scaledPixmap(path, size, scale);
    return pm.isNull() ? replacement : pm;
}

// Only the normal image is required. The others inherit along a chain, so the order of the calls
// matters: hovered falls back to normal, clicked to hovered (and through it to normal), disabled
// to a faded normal. With just "-normal.svg" present, three modes show the same picture and the
// disabled one shows it at a quarter of its opacity.
QIcon svgSet(const QString& p, const QSize& size, double scale, bool warn) {
    const QString normalPath = p + QLatin1String("-normal.svg");
    QSvgRenderer normalRenderer(normalPath);
    if (!normalRenderer.isValid()) {
        if (warn) qCWarning(lcStyle(), "Style::iconByPrefixAbsSvg('%s') is failed\n", qPrintable(normalPath));
        return QIcon();
    }
    QIcon icon;
    const QPixmap normal = renderSvg(normalRenderer, size, scale);
    const QPixmap hovered = svgOr(p + QLatin1String("-normal-hovered.svg"), size, scale, normal);
    const QPixmap clicked = svgOr(p + QLatin1String("-normal-clicked.svg"), size, scale, hovered);
    const QPixmap disabled =
        svgOr(p + QLatin1String("-normal-disabled.svg"), size, scale, fadedPixmap(normal, kFadedOpacity));
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(hovered, QIcon::Active, QIcon::Off);
    icon.addPixmap(clicked, QIcon::Selected, QIcon::Off);
    icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);

    // A button without checked images still reacts when it is on: the clicked picture is its one
    // On entry, and QIcon picks the nearest match for the other modes.
    const QString checkedPath = p + QLatin1String("-checked.svg");
    if (!QFile::exists(checkedPath)) {
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        return icon;
    }
    // Reached only when the file exists, so a failure here means a file that does not load and is
    // worth a warning; an absent one returned silently above.
    QSvgRenderer checkedRenderer(checkedPath);
    if (!checkedRenderer.isValid()) {
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        if (warn) qCWarning(lcStyle(), "Style::iconByPrefixAbsSvg('%s') is failed\n", qPrintable(checkedPath));
        return icon;
    }
    const QPixmap checked = renderSvg(checkedRenderer, size, scale);
    const QPixmap checkedHovered = svgOr(p + QLatin1String("-checked-hovered.svg"), size, scale, checked);
    const QPixmap checkedClicked = svgOr(p + QLatin1String("-checked-clicked.svg"), size, scale, checkedHovered);
    const QPixmap checkedDisabled =
        svgOr(p + QLatin1String("-checked-disabled.svg"), size, scale, fadedPixmap(checked, kFadedOpacity));
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    icon.addPixmap(checkedHovered, QIcon::Active, QIcon::On);
    icon.addPixmap(checkedClicked, QIcon::Selected, QIcon::On);
    icon.addPixmap(checkedDisabled, QIcon::Disabled, QIcon::On);
    return icon;
}

// Follows the same chain as svgSet with one difference: a missing disabled image is not replaced
// by a faded one. The Disabled entry is left out and QIcon derives that look itself.
QIcon pngSet(const QString& p, const QSize& size, double scale, bool warn) {
    const QString normalPath = p + QLatin1String("-normal.png");
    const QPixmap normal = scaledPixmap(normalPath, size, scale);
    if (normal.isNull()) {
        if (warn) qCWarning(lcStyle(), "Style::iconByPrefixAbs('%s') is failed\n", qPrintable(normalPath));
        return QIcon();
    }
    QIcon icon;
    const QPixmap hovered = pngOr(p + QLatin1String("-normal-hovered.png"), size, scale, normal);
    const QPixmap clicked = pngOr(p + QLatin1String("-normal-clicked.png"), size, scale, hovered);
    const QPixmap disabled = scaledPixmap(p + QLatin1String("-normal-disabled.png"), size, scale);
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(hovered, QIcon::Active, QIcon::Off);
    icon.addPixmap(clicked, QIcon::Selected, QIcon::Off);
    if (!disabled.isNull()) icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);

    const QPixmap checked = scaledPixmap(p + QLatin1String("-checked.png"), size, scale);
    if (checked.isNull()) {
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        return icon;
    }
    const QPixmap checkedHovered = pngOr(p + QLatin1String("-checked-hovered.png"), size, scale, checked);
    const QPixmap checkedClicked = pngOr(p + QLatin1String("-checked-clicked.png"), size, scale, checkedHovered);
    const QPixmap checkedDisabled = scaledPixmap(p + QLatin1String("-checked-disabled.png"), size, scale);
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    icon.addPixmap(checkedHovered, QIcon::Active, QIcon::On);
    icon.addPixmap(checkedClicked, QIcon::Selected, QIcon::On);
    if (!checkedDisabled.isNull()) icon.addPixmap(checkedDisabled, QIcon::Disabled, QIcon::On);
    return icon;
}

} // namespace

bool isAbsoluteResourceName(const QString& name) {
    if (name.isEmpty()) return false;
    const QChar first = name.at(0);
    if (first == QLatin1Char('$') || first == QLatin1Char('/') || first == QLatin1Char(':') ||
        first == QLatin1Char('\\'))
        return true;
    // The length test comes first so that at(1) is not read on a one-character name.
    return name.size() > 1 && name.at(1) == QLatin1Char(':');
}

QString installedResourcePath() {
    QStyle* style = applicationStyle();
    return style ? style->property(kResourcePathProperty).toString() : QString();
}

QString resourcePath(const QString& name) {
    if (name.isEmpty() || isAbsoluteResourceName(name)) return name;
    // The two parts are joined without a separator, so the folder has to end with its own slash,
    // as the folder constants above do.
    return installedResourcePath() + name;
}

// Tries three layouts in a fixed order: one "<prefix>.png" with optional "-hover", "-clicked" and
// "-disabled" companions, then the SVG set, then the PNG set. A plain PNG therefore wins over an
// SVG set of the same prefix. The warn flag matters only to the two sets, as a missing single PNG
// is an ordinary case.
QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn) {
    if (prefix.isEmpty()) return QIcon();
    const double scale = uiScale();
    const QPixmap single = scaledPixmap(prefix + QLatin1String(".png"), size, scale);
    if (!single.isNull()) {
        QIcon icon;
        const QPixmap hover = pngOr(prefix + QLatin1String("-hover.png"), size, scale, single);
        const QPixmap clicked = pngOr(prefix + QLatin1String("-clicked.png"), size, scale, hover);
        const QPixmap disabled = scaledPixmap(prefix + QLatin1String("-disabled.png"), size, scale);
        icon.addPixmap(single, QIcon::Normal, QIcon::Off);
        icon.addPixmap(hover, QIcon::Active, QIcon::Off);
        // In this layout the clicked picture belongs to the Active mode in the On state, not to
        // Selected as in the two sets.
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        if (!disabled.isNull()) icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
        return icon;
    }
    // Existence alone decides here: once "-normal.svg" is there, the PNG set is not tried, even if
    // the SVG yields a null icon.
    if (QFile::exists(prefix + QLatin1String("-normal.svg"))) return svgSet(prefix, size, scale, warn);
    return pngSet(prefix, size, scale, warn);
}

// Searches the installed folder first, then the fallbacks in list order. "ModernGray" goes on to
// DarkStyle, MidStyle and ZelvoStyle, "MidStyle" to DarkStyle and ZelvoStyle, "ModernStyle" to
// ZelvoStyle alone, and "ZelvoStyle" has no fallback. The single attempts run with warn off
// because a miss is expected; one warning follows when all of them failed.
QIcon loadIconForEngine(const QString& name, const QSize& size) {
    QIcon icon = iconByPrefixAbs(installedResourcePath() + name, size, false);
    const QString style = applicationStyleName();
    QStringList fallbacks;
    if (style == QLatin1String("ModernGray")) fallbacks << kDarkStyleFolder << kMidStyleFolder;
    if (style == QLatin1String("ModernStyle")) fallbacks << kZelvoStyleFolder;
    if (style == QLatin1String("MidStyle")) fallbacks << kDarkStyleFolder;
    if (style != QLatin1String("ZelvoStyle") && style != QLatin1String("ModernStyle")) fallbacks << kZelvoStyleFolder;
    for (const QString& folder : fallbacks) {
        // Tested before each load, so an icon found in the installed folder costs no further file
        // access.
        if (!icon.isNull()) break;
        icon = iconByPrefixAbs(folder + name, size, false);
    }
    if (icon.isNull()) qCWarning(lcStyle(), "Style::loadIconForEngine('%s') is failed\n", qPrintable(name));
    return icon;
}

// Absolute names get a plain icon that keeps its pictures after a style or scale change; only
// relative names get an engine. An engine that found nothing is deleted here, so the caller
// receives a truly null QIcon; otherwise the returned QIcon owns it.
QIcon iconByPrefix(const QString& name, const QSize& size) {
    if (name.isEmpty() || isAbsoluteResourceName(name)) return iconByPrefixAbs(name, size, true);
    auto* engine = new StyleIconEngine(name, size);
    if (engine->icon().isNull()) {
        delete engine;
        return QIcon();
    }
    return QIcon(engine);
}

// At scale 1.0 the picture keeps its own size and the size argument is not used. Otherwise a valid
// size is stretched to without regard to proportions (16 x 16 at 1.5 gives 24 x 24), while a size
// below 1 scales the file's own height and keeps its proportions: 20 x 30 at 1.5 gives 30 x 45.
QPixmap scaledPixmap(const QString& path, const QSize& size, double scale) {
    QPixmap pm(path);
    if (scale == 1.0 || pm.isNull()) return pm;
    if (size.width() < 1 || size.height() < 1)
        return pm.scaledToHeight(static_cast<int>(pm.height() * scale), Qt::SmoothTransformation);
    return pm.scaled(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale),
                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A size with a side below 1 means the document's default size. The products are truncated, so 15
// at scale 1.25 becomes 18, and a side that ends below one pixel gives a null pixmap.
QPixmap renderSvg(QSvgRenderer& renderer, const QSize& size, double scale) {
    const QSize base = (size.width() < 1 || size.height() < 1) ? renderer.defaultSize() : size;
    const int w = static_cast<int>(base.width() * scale);
    const int h = static_cast<int>(base.height() * scale);
    if (w < 1 || h < 1) return QPixmap();
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted, so that all drawing has
        // reached it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        renderer.render(&painter);
    }
    return QPixmap::fromImage(image);
}

QPixmap fadedPixmap(const QPixmap& pixmap, double opacity) {
    QImage image(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, pixmap);
    }
    return QPixmap::fromImage(image);
}

// The size applies to SVGs only; other formats keep the size stored in the file. The interface
// scale plays no part here, and out is overwritten on failure too.
bool loadPixmap(QPixmap& out, const QString& path, const QSize& size) {
    if (isSvgPath(path)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) {
            out = QPixmap();
            return false;
        }
        out = renderSvg(renderer, size, 1.0);
    } else {
        out = QPixmap(path);
    }
    return !out.isNull();
}

bool loadPixmapForScale(QPixmap& out, const QString& path) {
    // A style without a picture of its own asks for it before its family's:
    // a file that is not there is no picture, without the reader's log line.
    if (!QFile::exists(path)) {
        out = QPixmap();
        return false;
    }
    const double scale = uiScale();
    if (isSvgPath(path)) {
        QSvgRenderer renderer(path);
        // The invalid size makes renderSvg start from the default size; the empty QSize in the
        // other branch does the same for the file's own size.
        out = renderer.isValid() ? renderSvg(renderer, QSize(-1, -1), scale) : QPixmap();
    } else {
        out = scaledPixmap(path, QSize(), scale);
    }
    return !out.isNull();
}

QCursor loadCursor(const char* name, int hotX, int hotY, const QSize& size) {
    const QString path = QLatin1String(kCursorFolder) + QString::fromUtf8(name);
    QPixmap pm;
    // One negative side is enough to choose the interface scale. A size of 0 is not negative, so
    // it goes to loadPixmap, where an SVG is drawn at its default size.
    if (size.width() < 0 || size.height() < 0)
        loadPixmapForScale(pm, path);
    else
        loadPixmap(pm, path, size);
    if (pm.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(pm, hotX, hotY);
}

QCursor loadCursor(const QString& name, int hotX, int hotY, int size) {
    // The temporary byte array lives until the end of the whole expression, so the pointer stays
    // valid throughout the call.
    return loadCursor(name.toUtf8().constData(), hotX, hotY, size < 0 ? QSize(-1, -1) : QSize(size, size));
}

void loadCursor(QCursor& out, const char* name, int hotX, int hotY, int size) {
    out = loadCursor(name, hotX, hotY, size < 0 ? QSize(-1, -1) : QSize(size, size));
}

QPixmap appIconPixmap(int size, bool scaled) {
    // Scaling comes before the range test below, and it rounds where the other loaders truncate:
    // 15 at 1.25 gives 19.
    if (scaled) size = static_cast<int>(std::lround(size * uiScale()));
    ZelvoApplication* app = ZelvoApplication::instance();
    if (!app || size < 1) return QPixmap();
    const QIcon icon = app->appIcon();
    if (icon.isNull()) return QPixmap();
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty()) return QPixmap();
    // Takes the first listed size that is wide enough and shrinks it if needed. With 16, 32 and 64
    // listed, 24 at scale 1.5 becomes 36 and is made from the 64 picture.
    for (const QSize& available : sizes) {
        if (available.width() == size) return icon.pixmap(available);
        if (available.width() > size)
            return icon.pixmap(available).scaledToWidth(size, Qt::SmoothTransformation);
    }
    return icon.pixmap(sizes.first()).scaledToWidth(size, Qt::SmoothTransformation);
}

// ------------------------------------------------------------ StyleIconEngine

StyleIconEngine::StyleIconEngine(const QString& name, const QSize& size) : m_name(name), m_size(size) {
    // Folder and scale are recorded together with the load, as reloadIfStale compares against
    // exactly these values.
    m_resourcePath = installedResourcePath();
    m_scale = uiScale();
    load();
}

StyleIconEngine::~StyleIconEngine() = default;

void StyleIconEngine::load() {
    m_icon = loadIconForEngine(m_name, m_size);
    ++m_loadCount;
}

// The exact comparison of doubles works because m_scale is a stored copy of an earlier uiScale()
// result. The new values are kept even if loading finds nothing, so a failed load is not repeated
// at each paint.
void StyleIconEngine::reloadIfStale() {
    const QString path = installedResourcePath();
    const double scale = uiScale();
    if (path == m_resourcePath && scale == m_scale) return;
    m_resourcePath = path;
    m_scale = scale;
    load();
}

void StyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    reloadIfStale();
    m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize StyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    reloadIfStale();
    return m_icon.actualSize(size, mode, state);
}

QPixmap StyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    reloadIfStale();
    return m_icon.pixmap(size, mode, state);
}

QString StyleIconEngine::key() const { return QStringLiteral("StyleIconEngine"); }

// The copy takes over the loaded icon, folder, scale and count without reading files, and the
// caller owns it.
QIconEngine* StyleIconEngine::clone() const { return new StyleIconEngine(*this); }

QList<QSize> StyleIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const {
    // This method is const and cannot reload, so it answers from the icon as last loaded.
    return m_icon.availableSizes(mode, state);
}

QString StyleIconEngine::iconName() const { return m_name; }

void StyleIconEngine::virtual_hook(int id, void* data) {
    switch (id) {
    // Without this answer QIcon would treat an engine with an empty icon as not null.
    case QIconEngine::IsNullHook:
        *static_cast<bool*>(data) = m_icon.isNull();
        return;
    case QIconEngine::ScaledPixmapHook: {
        auto* arg = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
        reloadIfStale();
        arg->pixmap = m_icon.pixmap(arg->size, arg->mode, arg->state);
        return;
    }
    default:
        QIconEngine::virtual_hook(id, data);
    }
}

} // namespace Style
} // namespace Zelvo
