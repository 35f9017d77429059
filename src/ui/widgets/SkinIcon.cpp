/*
 * Turns a file-name prefix into one icon by walking a fixed table of suffixes, loading a picture
 * for each row and adding it under that row's mode and state.
 */
#include "ui/widgets/SkinIcon.h"

#include <QPixmap>

namespace Zelvo {
namespace GUI {

namespace {

QPixmap skinImage(const QString& name) {
    QPixmap pixmap(QStringLiteral(":/png/Resources/") + name);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/png/") + name);
    return pixmap;
}

struct SkinState {
    const char* suffix;
    QIcon::Mode mode;
    QIcon::State state;
};

// "-pressed" is both the normal and the active checked picture.
constexpr SkinState kSkinStates[] = {
    {"-normal.png", QIcon::Normal, QIcon::Off},          {"-pressed.png", QIcon::Normal, QIcon::On},
    {"-pressed.png", QIcon::Active, QIcon::On},          {"-hot.png", QIcon::Active, QIcon::Off},
    {"-disabled.png", QIcon::Disabled, QIcon::Off},      {"-pressed-disabled.png", QIcon::Disabled, QIcon::On},
};

} // namespace

QIcon skinIcon(const QString& prefix) {
    QIcon icon;
    for (const SkinState& s : kSkinStates) {
        const QPixmap pixmap = skinImage(prefix + QLatin1String(s.suffix));
        // A null pixmap is left out, so a prefix without a single picture gives an icon for which
        // isNull() is true.
        if (!pixmap.isNull())
            icon.addPixmap(pixmap, s.mode, s.state);
    }
    return icon;
}

} // namespace GUI
} // namespace Zelvo
