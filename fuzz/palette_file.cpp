// Palette files of the styles on hostile documents: both readers take the
// document from the start, over the defaults of a standard palette and an
// empty extended one. A document of another type is refused by its
// exception, as the style's loader expects.

#include "FuzzSupport.h"
#include "ui/style/Palette.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPalette>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

QGuiApplication* g_app = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Zelvo::Fuzz::quietQt();
    g_app = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), int(size));
    try {
        QXmlStreamReader standard(document);
        Zelvo::Style::readStandardPalette(standard, QPalette());
    } catch (const std::runtime_error&) {
    }
    try {
        QXmlStreamReader extended(document);
        Zelvo::Style::readExtendedPalette(extended, Zelvo::Style::ExtendedPalette());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
