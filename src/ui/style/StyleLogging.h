#pragma once
// The styles' logging category, "lib.style": missing pictures and palette
// files are reported here and never stop the program.

#include <QLoggingCategory>

namespace Zelvo {
namespace Style {

const QLoggingCategory& lcStyle();

} // namespace Style
} // namespace Zelvo
