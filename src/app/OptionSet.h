#pragma once
// Option sets: the parameters of a filter mode or the content of a preset, a
// name, a version and a list of options keyed by four-character codes with
// text values, and their one-line text form (the preset parameter string)
//     name{=}<name>{;}version{=}1.1{;}<id>{=}<value>...
// in which user presets are kept in the user's settings.

#include <QList>
#include <QString>
#include <QStringList>

namespace Zelvo {
namespace XmlTools {

// The option-set version every parameter string is written with.
constexpr char optionSetVersion[] = "1.1";

class OptionSet {
public:
    struct Option {
        quint64 id = 0;  // four-character code
        QString value;
    };

    OptionSet() = default;
    OptionSet(const QString& name, const QString& version) : name(name), version(version) {}

    // Lookups take the first option with the id; ids need not be unique.
    // intValue: the option's text as a decimal integer (0 when it is not a
    // number), the default when the option is absent.
    int intValue(quint64 optionId, int defaultValue) const;
    void setIntValue(quint64 optionId, int value);
    QString stringValue(quint64 optionId, const QString& defaultValue = QString()) const;
    void setStringValue(quint64 optionId, const QString& value);

    // The parameter string of the set, always with the current version.
    // Names and values are not escaped: one holding "{;}" or "{=}" does not
    // read back.
    void toParamString(QString& out) const;
    // Replaces name, version and options from a parameter string in the
    // current form (a text that begins "name{=}") or the old one
    // ("name=..;version=1.0;id=value;..").
    // False on text it cannot read; when the head is unreadable the set is
    // unchanged, when a later entry is, the options before it stay.
    bool fromParamString(const QString& text);

    QString name;
    QString version;
    int id = 0;  // preset id given by the presets panel; 0 in sets made elsewhere
    QList<Option> options;
};

} // namespace XmlTools

// A name not among the taken ones (compared exactly), for a name that is
// already taken: the name without a trailing " (x)" of one to three
// characters, followed by " (n)" for the first free n from 1 to 1000; when all
// are taken, the name followed by " [?]".
QString makeUniqueName(const QStringList& takenNames, const QString& name);
// The same with the presets' names as the taken names.
QString makeUniqueName(const QList<XmlTools::OptionSet>& presets, const QString& name);

} // namespace Zelvo
