// The settings value codec on hostile text. An input beginning with 'V' is a
// raw version 7 stream, wrapped as "@Variant(<Base64>)" so that the fuzzer
// mutates the stream's bytes; any other input is the value's text itself.
// Whatever decodes is encoded and decoded again.

#include "FuzzSupport.h"
#include "app/SettingsCodec.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    Zelvo::registerSettingsValueTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString text;
    if (size > 0 && data[0] == 'V') {
        const QByteArray stream(reinterpret_cast<const char*>(data + 1), int(size - 1));
        text = QLatin1String("@Variant(") + QString::fromLatin1(stream.toBase64()) + QLatin1Char(')');
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    }
    const QVariant value = Zelvo::decodeSettingsValue(text);
    if (value.isValid())
        Zelvo::decodeSettingsValue(Zelvo::encodeSettingsValue(value));
    return 0;
}
