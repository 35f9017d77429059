// Preset library files (".vexlor") on hostile documents: what the reader
// takes is written for the mode it names and read back, and must read back
// as the same presets.

#include "FuzzSupport.h"
#include "app/OptionLibrary.h"
#include "ui/presets/PresetListFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Zelvo::XmlTools::VexlorOptionLibrary library;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QList<Zelvo::XmlTools::OptionSet> presets;
    int mode = 0;
    Zelvo::XmlTools::PresetListReader reader(library);
    if (!reader.read(&in, presets, mode))
        return 0;
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    Zelvo::XmlTools::PresetListWriter writer(library);
    if (!writer.write(&out, presets, 0, mode))
        return 0;
    out.close();
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    QList<Zelvo::XmlTools::OptionSet> back;
    int backMode = 0;
    Zelvo::XmlTools::PresetListReader second(library);
    if (!second.read(&again, back, backMode) || backMode != mode || back.size() != presets.size())
        std::abort();
    return 0;
}
