#pragma once
// Shared by the fuzz targets: diagnostics of the code under test are
// dropped, so that the fuzzer's own output stays readable and fast.

#include <QtGlobal>

namespace Zelvo {
namespace Fuzz {

inline void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void quietQt() {
    qInstallMessageHandler(dropMessages);
}

} // namespace Fuzz
} // namespace Zelvo
