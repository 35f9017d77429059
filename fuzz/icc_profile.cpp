// libFuzzer target: arbitrary bytes as an ICC profile (scripts/fuzz-icc).

#include "IccProfileBody.h"

#include <QtGlobal>

namespace {
// Refusals are the normal outcome here; their messages would only slow the run.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZelvoFuzz::exerciseIccProfile(data, size);
    return 0;
}
