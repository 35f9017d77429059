#include "app/OptionSet.h"

namespace Zelvo {
namespace XmlTools {

namespace {

int indexOfOption(const QList<OptionSet::Option>& options, quint64 id) {
    for (int i = 0; i < options.size(); ++i)
        if (options.at(i).id == id)
            return i;
    return -1;
}

} // namespace

int OptionSet::intValue(quint64 optionId, int defaultValue) const {
    const int i = indexOfOption(options, optionId);
    return i < 0 ? defaultValue : options.at(i).value.toInt(nullptr, 10);
}

void OptionSet::setIntValue(quint64 optionId, int value) { setStringValue(optionId, QString::number(value)); }

QString OptionSet::stringValue(quint64 optionId, const QString& defaultValue) const {
    const int i = indexOfOption(options, optionId);
    return i < 0 ? defaultValue : options.at(i).value;
}

void OptionSet::setStringValue(quint64 optionId, const QString& value) {
    const int i = indexOfOption(options, optionId);
    if (i < 0)
        options.append(Option{optionId, value});
    else
        options[i].value = value;
}

void OptionSet::toParamString(QString& out) const {
    // Plain concatenation: names and values are taken literally, even when
    // they hold "%1"-like text.
    out = QLatin1String("name{=}") + name + QLatin1String("{;}version{=}") + QLatin1String(optionSetVersion);
    for (const Option& o : options)
        out += QLatin1String("{;}") + QString::number(o.id) + QLatin1String("{=}") + o.value;
}

bool OptionSet::fromParamString(const QString& text) {
    if (text.isEmpty())
        return false;

    // The head decides the form: a text that begins "name{=}" is the current
    // form, whatever a name or value in it holds; only another text may be
    // the old one.
    const bool oldForm =
        !text.startsWith(QLatin1String("name{=}")) && text.contains(QLatin1String(";version=1.0;"));
    const QString entrySep = oldForm ? QStringLiteral(";") : QStringLiteral("{;}");
    const QString keySep = oldForm ? QStringLiteral("=") : QStringLiteral("{=}");

    const QStringList entries = text.split(entrySep, Qt::SkipEmptyParts);
    if (entries.size() < 2)
        return false;

    const QStringList head = entries.at(0).split(keySep, Qt::KeepEmptyParts);
    if (head.size() != 2 || head.at(0) != QLatin1String("name"))
        return false;
    const QStringList ver = entries.at(1).split(keySep, Qt::KeepEmptyParts);
    if (ver.size() != 2 || ver.at(0) != QLatin1String("version"))
        return false;

    name = head.at(1);
    version = ver.at(1);
    options.clear();

    for (int i = 2; i < entries.size(); ++i) {
        const QStringList kv = entries.at(i).split(keySep, Qt::KeepEmptyParts);
        if (kv.size() != 2)
            return false;
        options.append(Option{kv.at(0).toULongLong(nullptr, 10), kv.at(1)});
    }
    return true;
}

} // namespace XmlTools

QString makeUniqueName(const QStringList& takenNames, const QString& name) {
    QString base = name;
    if (name.endsWith(QLatin1Char(')'))) {
        const int n = name.size();
        for (int back = 4; back <= 6; ++back) {
            if (n >= back + 1 && name.at(n - back) == QLatin1Char(' ') && name.at(n - back + 1) == QLatin1Char('(')) {
                base = name.left(n - back);
                break;
            }
        }
    }
    for (int i = 1; i <= 1000; ++i) {
        // Concatenated rather than filled into "%1 (%2)" one argument at a
        // time, so that a name holding "%1" stays as it is.
        const QString candidate = base + QLatin1String(" (") + QString::number(i) + QLatin1Char(')');
        if (!takenNames.contains(candidate, Qt::CaseSensitive))
            return candidate;
    }
    return name + QLatin1String(" [?]");
}

QString makeUniqueName(const QList<XmlTools::OptionSet>& presets, const QString& name) {
    QStringList taken;
    taken.reserve(presets.size());
    for (const XmlTools::OptionSet& p : presets)
        taken << p.name;
    return makeUniqueName(taken, name);
}

} // namespace Zelvo
