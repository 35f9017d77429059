#include "ui/presets/PresetListFile.h"

#include <QIODevice>

namespace Zelvo {
namespace XmlTools {

namespace {

const QLatin1String kRootElement("preset_list");
const QLatin1String kPresetElement("preset");
const QLatin1String kOptionElement("option");
const QLatin1String kRootVersion("1.0");

// Boolean words: any part of the first text (case ignored) is a yes-no word,
// and it means yes when it is also part of the second.
const QLatin1String kYesNoWords("yes/no,true/false");
const QLatin1String kYesWords("yes,true");

} // namespace

QString codeToText(std::uint32_t code) {
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(QLatin1Char(char((code >> shift) & 0xFFu)));
    return text;
}

std::uint32_t textToCode(const QString& text) {
    if (text.size() != 4)
        return 0;
    std::uint32_t code = 0;
    for (const QChar c : text)
        code = (code << 8) | (c.unicode() <= 0xFF ? std::uint32_t(c.unicode()) : 0u);
    return code;
}

// ---------------------------------------------------------------- reader

PresetListReader::PresetListReader(const OptionLibrary& library) : m_library(library) {}

bool PresetListReader::read(QIODevice* device, QList<OptionSet>& presets, int& mode) {
    m_xml.setDevice(device);

    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD && m_xml.dtdName() != kRootElement) {
            m_xml.raiseError(QStringLiteral("The file is not an 'preset_list' file."));
            return false;
        }
        if (token == QXmlStreamReader::StartElement)
            break;
    }
    if (!m_xml.isStartElement() || m_xml.name() != kRootElement ||
        m_xml.attributes().value(QLatin1String("version")) != kRootVersion) {
        m_xml.raiseError(QStringLiteral("The file is not an 'preset_list' version 1.0 file."));
        return false;
    }

    const QString style = m_xml.attributes().value(QLatin1String("useStyle")).toString();
    const OptionLibrary::ModeInfo* modeInfo = m_library.modeByName(style);
    if (!modeInfo) {
        m_xml.raiseError(QStringLiteral("Unsupported mode '%1'.").arg(style));
        return false;
    }
    mode = modeInfo->mode;

    presets.clear();
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == kPresetElement)
            readPreset(presets);
        else
            m_xml.skipCurrentElement();
    }
    return !m_xml.hasError();
}

void PresetListReader::readPreset(QList<OptionSet>& presets) {
    m_current = OptionSet(m_xml.attributes().value(QLatin1String("name")).toString(),
                          QLatin1String(optionSetVersion));
    while (m_xml.readNextStartElement()) {
        const int kindIndex = m_library.kindIndex(m_xml.name().toString());
        if (kindIndex >= 0)
            readOptionSet(m_library.kinds()[std::size_t(kindIndex)].kind);
        else
            m_xml.skipCurrentElement();
    }
    presets.append(m_current);
}

void PresetListReader::readOptionSet(std::int32_t kind) {
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == kOptionElement)
            readOption(kind);
        else
            m_xml.skipCurrentElement();
    }
}

void PresetListReader::readOption(std::int32_t kind) {
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const std::uint32_t code = textToCode(attributes.value(QLatin1String("id")).toString());
    const OptionLibrary::OptionInfo* info = m_library.findOption(kind, code);
    if (info) {
        QString value = attributes.value(QLatin1String("value")).toString();
        const bool yesNoWord = QString(kYesNoWords).contains(value, Qt::CaseInsensitive);
        const bool yes = yesNoWord && QString(kYesWords).contains(value, Qt::CaseInsensitive);
        if (info->type == OptionLibrary::ValueBoolean)
            value = yes ? QStringLiteral("1") : QStringLiteral("0");
        else if (info->type == OptionLibrary::ValueNumber && yesNoWord)
            value = yes ? QStringLiteral("100") : QStringLiteral("0");
        m_current.setStringValue(code, value);
    }
    // The option's content: character data only; an element inside fails.
    m_xml.readElementText();
}

// ---------------------------------------------------------------- writer

PresetListWriter::PresetListWriter(const OptionLibrary& library)
    : m_library(library), m_notFound(QStringLiteral("***Not Found***")) {
    m_xml.setAutoFormatting(true);
    m_xml.setAutoFormattingIndent(4);
}

bool PresetListWriter::write(QIODevice* device, const QList<OptionSet>& presets, int first, int mode) {
    const OptionLibrary::ModeInfo* modeInfo = m_library.modeByNumber(mode);
    const std::int32_t kind = modeInfo ? modeInfo->kind : m_library.noKind();
    if (kind == m_library.noKind())
        return false;

    m_xml.setDevice(device);
    m_xml.writeStartDocument();
    m_xml.writeDTD(QStringLiteral("<!DOCTYPE preset_list>"));
    m_xml.writeStartElement(kRootElement);
    m_xml.writeAttribute(QStringLiteral("version"), kRootVersion);
    m_xml.writeAttribute(QStringLiteral("useStyle"), QLatin1String(modeInfo->name));

    const OptionLibrary::KindInfo* kindInfo = m_library.kindByNumber(kind);
    for (int i = std::max(first, 0); i < presets.size(); ++i) {
        m_current = presets[i];
        m_xml.writeStartElement(kPresetElement);
        m_xml.writeAttribute(QStringLiteral("name"), m_current.name);
        if (kindInfo)
            writeOptionSet(*kindInfo);
        m_xml.writeEndElement();
    }
    m_xml.writeEndDocument();
    return true;
}

void PresetListWriter::writeOptionSet(const OptionLibrary::KindInfo& kind) {
    m_xml.writeStartElement(QLatin1String(kind.element));
    m_xml.writeAttribute(QStringLiteral("id"), QString::number(kind.kind));
    for (const OptionLibrary::OptionInfo* option : m_library.optionsOfKind(kind.kind)) {
        const QString text = m_current.stringValue(option->id, m_notFound);
        if (text == m_notFound)
            continue;
        m_xml.writeEmptyElement(kOptionElement);
        m_xml.writeAttribute(QStringLiteral("id"), codeToText(option->id));
        if (option->type == OptionLibrary::ValueBoolean)
            m_xml.writeAttribute(QStringLiteral("value"), text == QLatin1String("1") ? QStringLiteral("yes")
                                                                                     : QStringLiteral("no"));
        else
            m_xml.writeAttribute(QStringLiteral("value"), text);
    }
    m_xml.writeEndElement();
}

} // namespace XmlTools
} // namespace Zelvo
