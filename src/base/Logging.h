#pragma once
// Logging categories of the pixel storage ("lib.ds") and of the application
// kernel ("lib.kernel"). Each is one object created on first use and destroyed
// at process exit.

#include <QLoggingCategory>

namespace Zelvo {

const QLoggingCategory& lcKernel();  // "lib.kernel"

namespace DataStorage {
const QLoggingCategory& lcDataStorage();  // "lib.ds"
}

} // namespace Zelvo
