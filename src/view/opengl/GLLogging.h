#pragma once
// The logging category of the GL view ("lib.dv"), created on first use and
// destroyed at process exit.

#include <QLoggingCategory>

namespace Zelvo {
namespace GPU {

const QLoggingCategory& lcDataView();  // "lib.dv"

} // namespace GPU
} // namespace Zelvo
