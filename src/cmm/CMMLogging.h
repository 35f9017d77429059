#pragma once
// Logging category of colour management ("lib.cmm"): one object created on
// first use and destroyed at process exit.

#include <QLoggingCategory>

namespace Zelvo {
namespace CMM {
const QLoggingCategory& lcCMM();  // "lib.cmm"
}
} // namespace Zelvo
