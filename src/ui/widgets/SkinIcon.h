#pragma once
// Stateful icons made of a family of skin images: "<prefix>-normal.png",
// "-pressed.png", "-hot.png", "-disabled.png" and "-pressed-disabled.png",
// each looked up under ":/png/Resources/" and then under ":/png/". A missing
// image leaves its states empty.

#include <QIcon>
#include <QString>

namespace Zelvo {
namespace GUI {

QIcon skinIcon(const QString& prefix);

} // namespace GUI
} // namespace Zelvo
