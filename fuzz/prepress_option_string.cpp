// The prepress mode's option string on hostile text, as it comes from presets
// and settings. Text the parser accepts is exactly what optionsString
// writes; what optionsString writes of any parsed record reads back to the
// same text; the record then passes the block checks in mode 2.

#include "BlockChecks.h"
#include "FuzzSupport.h"
#include "filters/records/FastVexlorCodec.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Zelvo::Document::Filters::FastVexlorCodec;
    using Zelvo::Document::Filters::FastVxlParams;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    FastVxlParams r;
    QString error;
    const bool exact = FastVexlorCodec::parseOptionsString(r, text, &error);
    const QString written = FastVexlorCodec::optionsString(r);
    if (exact != error.isEmpty())
        Zelvo::Fuzz::fail("result and error text disagree", error.toStdString());
    if (exact && written != text)
        Zelvo::Fuzz::fail("accepted text is not what the record writes", written.toStdString());
    FastVxlParams back;
    if (!FastVexlorCodec::parseOptionsString(back, written, &error) || FastVexlorCodec::optionsString(back) != written)
        Zelvo::Fuzz::fail("written text does not read back", written.toStdString() + " " + error.toStdString());
    Zelvo::HostParams block;
    block.mode = Zelvo::FilterModePrepress;
    block.fastOptions = r;
    Zelvo::Fuzz::checkBlock(block);
    return 0;
}
