#include "cmm/screen/ScreenProfile.h"

#include <QApplication>
#include <QDesktopWidget>

namespace Zelvo {
namespace DataStorage {

QString ScreenProfileName(const QWidget* widget) {
    int screen = QApplication::desktop()->screenNumber(widget);
    if (screen < 0)
        screen = 0;
    return QStringLiteral("*SCREEN%1").arg(screen);
}

} // namespace DataStorage
} // namespace Zelvo
