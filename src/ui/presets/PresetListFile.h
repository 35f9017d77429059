#pragma once
// Preset library files: the presets of one enhancement mode as an XML
// document of type "preset_list" (extension ".vexlor"):
//
//     <?xml version="1.0" encoding="UTF-8"?>
//     <!DOCTYPE preset_list>
//     <preset_list version="1.0" useStyle="VexlorFL">
//         <preset name="Portrait">
//             <vexlor_fl_option id="1">
//                 <option id="sFSt" value="30"/>
//             </vexlor_fl_option>
//         </preset>
//     </preset_list>
//
// The option library names the modes ("useStyle"), the option-set element of
// each kind and the options each kind may hold with their value types. The
// reader takes every option-set element of a known kind, whatever the file's
// mode, and skips what it does not know; the writer emits only the options of
// the mode's kind, in the library's order.

#include "app/OptionLibrary.h"
#include "app/OptionSet.h"

#include <QList>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

class QIODevice;

namespace Zelvo {
namespace XmlTools {

class PresetListReader {
public:
    explicit PresetListReader(const OptionLibrary& library);

    // Reads a whole document into presets (cleared once the header is
    // accepted) and its mode number into mode. False on any error; the
    // position and text below describe it.
    bool read(QIODevice* device, QList<OptionSet>& presets, int& mode);

    QXmlStreamReader::Error error() const { return m_xml.error(); }
    QString errorString() const { return m_xml.errorString(); }
    qint64 lineNumber() const { return m_xml.lineNumber(); }
    qint64 columnNumber() const { return m_xml.columnNumber(); }

private:
    void readPreset(QList<OptionSet>& presets);
    void readOptionSet(std::int32_t kind);
    void readOption(std::int32_t kind);

    const OptionLibrary& m_library;
    QXmlStreamReader m_xml;
    OptionSet m_current;
};

class PresetListWriter {
public:
    explicit PresetListWriter(const OptionLibrary& library);

    // Writes the presets from index first on for the mode. False, with
    // nothing written, when the library does not know the mode.
    bool write(QIODevice* device, const QList<OptionSet>& presets, int first, int mode);
    // Whether the device refused some of the output.
    bool hasError() const { return m_xml.hasError(); }

private:
    void writeOptionSet(const OptionLibrary::KindInfo& kind);

    const OptionLibrary& m_library;
    QXmlStreamWriter m_xml;
    OptionSet m_current;
    const QString m_notFound;
};

// The four characters of a code, most significant byte first; and back (a
// text of another length, or a character outside Latin-1, gives 0 for the
// whole code or that byte).
QString codeToText(std::uint32_t code);
std::uint32_t textToCode(const QString& text);

} // namespace XmlTools
} // namespace Zelvo
