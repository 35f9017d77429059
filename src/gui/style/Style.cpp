#include "gui/style/Style.h"

namespace Zelvo {
namespace Style {

Qt::WindowFlags dialogWindowFlags() {
    return Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
}

} // namespace Style
} // namespace Zelvo
