// The text layer on texts and settings as a document may hold them: the
// text (plain or rich) laid out at a resolution, in a fixed box or its own,
// rendered into the layer's plane, and copied. A copy must lay itself out
// for its own device: its document size and box equal the original's.
//
// Input: resolution (1 byte, one of four), point size (1 byte), box width
// and height (2 bytes each, 0 for the laid-out size, at most 1023), flags
// (1 byte: bit 0 rich text, bit 1 antialiased), then the text as UTF-8 (at
// most 512 bytes).

#include "FuzzSupport.h"
#include "document/ContentLayers.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Zelvo;
using namespace Zelvo::Document;
using namespace Zelvo::DataStorage;

namespace {

QGuiApplication* g_app = nullptr;
constexpr std::uint32_t kRGBA = 0x201C;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Zelvo::Fuzz::quietQt();
    g_app = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7 || size > 7 + 512)
        return 0;
    static const double kResolutions[] = {72, 96, 150, 300};
    const double dpi = kResolutions[data[0] & 3];
    const double points = 1 + data[1] % 72;
    TextLayer::sDataHolder::ptr_t h(new TextLayer::sDataHolder());
    const double resolution[2] = {dpi, dpi};
    h->SetResolution(resolution);
    h->BoxWidth = (data[2] | data[3] << 8) & 1023;
    h->BoxHeight = (data[4] | data[5] << 8) & 1023;
    h->Antialias = (data[6] >> 1) & 1;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    h->Document->setDefaultFont(font);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 7), int(size - 7));
    if (data[6] & 1)
        h->Document->setHtml(text);
    else
        h->Document->setPlainText(text);
    h->Pixels = PixelPlane(ChannelSet(kRGBA), kTypeU8, QSize());
    // Within the layer's own limit of 16000, a plane this target can paint.
    const QSize box = h->TextBoxSize();
    if (box.width() <= 2048 && box.height() <= 2048) {
        QAbstractTextDocumentLayout::PaintContext context;
        h->RenderPixels(Zelvo::Detail::RectRegion(), context, nullptr);
    }
    // Compared with the original laid out afresh: Qt's first layout of a
    // text that needs fallback fonts may differ from every later one.
    const TextLayer::sDataHolder copy(*h);
    h->Document->markContentsDirty(0, h->Document->characterCount());
    if (copy.Document->size() != h->Document->size() || copy.TextBoxSize() != h->TextBoxSize())
        std::abort();
    return 0;
}
