// The tone-correction mode's option string on hostile text, as it comes from
// presets, settings and the host's "sHOp" item. Text the parser accepts is
// exactly what optionsString writes; what optionsString writes of any parsed
// record reads back to it; the record then passes the block checks in mode 3.

#include "BlockChecks.h"
#include "FuzzSupport.h"
#include "filters/records/ShadowCodec.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Zelvo::Document::Filters::ShadowCodec;
    using Zelvo::Document::Filters::ShadowOptions;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    ShadowOptions o;
    QString error;
    const bool exact = ShadowCodec::parseOptionsString(o, text, &error);
    const QString written = ShadowCodec::optionsString(o);
    if (exact != error.isEmpty())
        Zelvo::Fuzz::fail("result and error text disagree", error.toStdString());
    if (exact && written != text)
        Zelvo::Fuzz::fail("accepted text is not what the record writes", written.toStdString());
    ShadowOptions back;
    if (!ShadowCodec::parseOptionsString(back, written, &error) || !(back == o))
        Zelvo::Fuzz::fail("written text does not read back", written.toStdString() + " " + error.toStdString());
    Zelvo::HostParams block;
    block.mode = Zelvo::FilterModeToneCorrection;
    block.shadowOptions = o;
    Zelvo::Fuzz::checkBlock(block);
    return 0;
}
