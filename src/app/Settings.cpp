#include "app/Settings.h"

namespace Zelvo {

QString trimSlashes(const QString& s) {
    int begin = 0;
    int end = s.size();
    while (begin < end && s.at(begin) == QLatin1Char('/')) ++begin;
    while (end > begin && s.at(end - 1) == QLatin1Char('/')) --end;
    return s.mid(begin, end - begin);
}

QString groupPrefix(const QString& s) {
    const QString t = trimSlashes(s);
    return t.isEmpty() ? QString() : t + QLatin1Char('/');
}

SettingsGroupRO::SettingsGroupRO(ISettings* settings, const QString& name)
    : m_settings(settings), m_name(trimSlashes(name)), m_prefix(groupPrefix(name)) {}

SettingsGroupRO::SettingsGroupRO(const SettingsGroupRO& parent, const QString& name)
    : SettingsGroupRO(parent.settings(), parent.fullKey(name)) {}

QString SettingsGroupRO::prefix() const {
    if (m_isArray && m_index >= 1)
        return m_prefix + QString::number(m_index) + QLatin1Char('/');
    return m_prefix;
}

QString SettingsGroupRO::fullKey(const QString& key) const { return prefix() + trimSlashes(key); }

QVariant SettingsGroupRO::value(const QString& key, const QVariant& defaultValue) const {
    return m_settings->value(fullKey(key), defaultValue);
}

bool SettingsGroupRO::contains(const QString& key) const { return m_settings->contains(fullKey(key)); }

QStringList SettingsGroupRO::allKeys() const {
    const QStringList keys = m_settings->allKeys();
    const QString p = prefix();
    if (p.isEmpty()) return keys;
    QStringList out;
    for (const QString& k : keys)
        if (k.startsWith(p, Qt::CaseInsensitive)) out << k.mid(p.size());
    return out;
}

QStringList SettingsGroupRO::childKeys() const {
    QStringList out;
    for (const QString& k : allKeys())
        if (!k.contains(QLatin1Char('/'))) out << k;
    return out;
}

void SettingsGroupRO::setArrayIndex(int i) {
    m_index = i + 1;
    m_writtenCount = std::max(m_writtenCount, i + 1);
}

bool SettingsGroupRO::isWritable() const { return false; }

SettingsGroupRW::SettingsGroupRW(ISettings* settings, const QString& name) : SettingsGroupRO(settings, name) {}

SettingsGroupRW::SettingsGroupRW(const SettingsGroupRO& parent, const QString& name)
    : SettingsGroupRO(parent.settings(), parent.fullKey(name)) {}

void SettingsGroupRW::setValue(const QString& key, const QVariant& value) { m_settings->setValue(fullKey(key), value); }

void SettingsGroupRW::remove(const QString& key) { m_settings->remove(fullKey(key)); }

bool SettingsGroupRW::isWritable() const { return m_settings->isWritable(); }

SettingsArrayRO::SettingsArrayRO(const SettingsGroupRO& parent, const QString& name)
    : SettingsGroupRO(parent.settings(), parent.fullKey(name)) {
    // The stated size is outside input: the view ends at the highest
    // element present within it, so that a loop over the array ends at the
    // elements the file holds.
    const int stated = value(QStringLiteral("size"), 0).toInt();
    int highest = 0;
    if (stated > 0) {
        for (const QString& key : allKeys()) {
            const int slash = key.indexOf(QLatin1Char('/'));
            if (slash <= 0)
                continue;
            bool ok = false;
            const int element = key.leftRef(slash).toInt(&ok);
            if (ok && element > highest && element <= stated)
                highest = element;
        }
    }
    m_size = highest;
    m_isArray = true;
}

SettingsArrayRW::SettingsArrayRW(const SettingsGroupRO& parent, const QString& name, int size)
    : SettingsGroupRW(parent, name) {
    m_isArray = true;
    if (size >= 0) {
        m_size = size;
        setValue(QStringLiteral("size"), size);
    } else {
        remove(QStringLiteral("size"));
        m_autoSize = true;
    }
}

SettingsArrayRW::~SettingsArrayRW() {
    if (m_autoSize) {
        m_index = 0;
        setValue(QStringLiteral("size"), m_writtenCount);
    }
}

} // namespace Zelvo
