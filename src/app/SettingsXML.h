#pragma once
// In-memory settings persisted as an XML file (the form of the ".presets"
// document preset files). An import constructs it loading the file; an export
// constructs it without loading, fills it and lets the destructor write it.
//
// File form: root element "Zelvo"; "group" elements (attribute "name") for the
// levels of a key; an empty "item" element per value whose one attribute is
// named by the key's last segment and holds the encoded value. The reader also
// takes "array" (attributes "name", "size") with "aitem" elements (attributes
// "idx" and one value). A group without values is kept as the key
// "<group>/@{nil}@" with an empty text.

#include "app/SettingsMap.h"

namespace Zelvo {

class SettingsXML : public SettingsMap {
public:
    explicit SettingsXML(const QString& fileName, bool loadNow = false);
    ~SettingsXML() override;

    // Reads the file into the map (which is not cleared first). Status 0 on
    // success, 1 when the file cannot be read or parsed; values read before
    // an error stay.
    void load(const QString& fileName);
    // Writes the map to the file when it was changed.
    void sync() override;
    QSettings::Status status() const override;

    const QString& fileName() const { return m_fileName; }

    // The calling thread's text of the last XML read: the error of the last
    // failed parse, empty after a successful one.
    static QString lastError();

    // The last key segment that marks a group without values.
    static const QString& emptyGroupMarker();

private:
    QString m_fileName;
    qint32 m_status = QSettings::NoError;
};

} // namespace Zelvo
