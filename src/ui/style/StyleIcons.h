#pragma once
// Icons, pixmaps and cursors that follow the installed style and the
// interface scale. An icon is asked for by a name relative to the style's
// folder ("std/arrow_back") and a size; its state images are collected from
// files named by suffix, SVGs are rendered at the size times the scale, and a
// style lacking the images borrows them from a related style's folder.
// Icons of relative names sit on a StyleIconEngine that loads them again
// after a style or scale change.

#include <QCursor>
#include <QIcon>
#include <QIconEngine>
#include <QPixmap>
#include <QSize>
#include <QString>

class QSvgRenderer;

namespace Zelvo {
namespace Style {

// Where the styles' cursor images live.
extern const char* const kCursorFolder;  // ":/cursors/"

// Whether a name is used as it is: it starts with '$', '/', ':' or '\', or
// its second character is ':' (a drive letter).
bool isAbsoluteResourceName(const QString& name);
// The installed style's folder (its ResourcePath property) in front of a
// relative name; absolute and empty names unchanged.
QString resourcePath(const QString& name);
// The installed style's folder, empty without one.
QString installedResourcePath();

QIcon iconByPrefix(const QString& name, const QSize& size);
QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn);
QIcon loadIconForEngine(const QString& name, const QSize& size);

QPixmap scaledPixmap(const QString& path, const QSize& size, double scale);
QPixmap renderSvg(QSvgRenderer& renderer, const QSize& size, double scale);
QPixmap fadedPixmap(const QPixmap& pixmap, double opacity);
bool loadPixmap(QPixmap& out, const QString& path, const QSize& size);
bool loadPixmapForScale(QPixmap& out, const QString& path);

// A cursor from ":/cursors/<name>": at the interface scale, or at exactly
// `size` when neither side is negative; (-1, -1) as hot spot is the image's
// centre. A missing image gives the arrow cursor.
QCursor loadCursor(const char* name, int hotX = -1, int hotY = -1, const QSize& size = QSize(-1, -1));
// The forms of the view and widget code: a square `size`, -1 for the
// interface scale.
QCursor loadCursor(const QString& name, int hotX, int hotY, int size);
void loadCursor(QCursor& out, const char* name, int hotX, int hotY, int size);

// The application icon at `size` pixels wide (times the interface scale,
// rounded, when `scaled`); null without a ZelvoApplication, without an icon
// or without sizes.
QPixmap appIconPixmap(int size, bool scaled);

// Holds the icon of a relative name and loads it again whenever the
// installed style's folder or the interface scale differs from the values
// it was loaded with.
class StyleIconEngine : public QIconEngine {
public:
    StyleIconEngine(const QString& name, const QSize& size);
    ~StyleIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off) const override;
    QString iconName() const override;
    void virtual_hook(int id, void* data) override;

    const QIcon& icon() const { return m_icon; }
    // How often the icon was loaded, the construction included.
    int loadCount() const { return m_loadCount; }

private:
    StyleIconEngine(const StyleIconEngine& other) = default;
    void reloadIfStale();
    void load();

    QString m_resourcePath;
    QString m_name;
    QIcon m_icon;
    double m_scale = 1.0;
    QSize m_size;
    int m_loadCount = 0;
};

} // namespace Style
} // namespace Zelvo
