#include "gui/style/Style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace Zelvo {
namespace Style {

QString defaultStyleName() {
    return QStringLiteral("ModernGray");
}

QStyle* createStyle(const QString& name) {
    auto* style = new QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    style->setObjectName(name);
    return style;
}

void applySavedUIScale(QStyle* style) {
    if (!style)
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        delete style;
        return;
    }
    QApplication::setStyle(style);
}

} // namespace Style
} // namespace Zelvo
