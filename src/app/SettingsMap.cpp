/*
 * Keeps settings in a sorted map where a slash in a key separates group levels, so a group is
 * simply a run of neighbouring keys. Every change raises a flag that this class never lowers, even
 * a removal that finds no key; sync has nothing to write to.
 */
#include "app/SettingsMap.h"

namespace Zelvo {

SettingsMap::~SettingsMap() = default;

void SettingsMap::clear() {
    m_map.clear();
    m_modified = true;
}

void SettingsMap::sync() {}

QSettings::Status SettingsMap::status() const { return QSettings::NoError; }

bool SettingsMap::isWritable() const { return true; }

QString SettingsMap::group() const { return QString(); }

bool SettingsMap::hasKeys() const { return !m_map.isEmpty(); }

QStringList SettingsMap::allKeys() const { return m_map.keys(); }

void SettingsMap::setValue(const QString& key, const QVariant& value) {
    m_map.insert(key, value);
    m_modified = true;
}

QVariant SettingsMap::value(const QString& key, const QVariant& defaultValue) const {
    return m_map.value(key, defaultValue);
}

namespace {

// Erases the run of keys that begin with prefix; they are contiguous in the map.
void erasePrefixed(QMap<QString, QVariant>& map, const QString& prefix) {
    auto it = map.lowerBound(prefix);
    while (it != map.end() && it.key().startsWith(prefix))
        it = map.erase(it);
}

} // namespace

void SettingsMap::remove(const QString& key) {
    m_modified = true;
    if (key.isEmpty()) {
        m_map.clear();
        return;
    }
    if (key.endsWith(QLatin1Char('/'))) {
        erasePrefixed(m_map, key);
        return;
    }
    // The key goes on its own because "a-b" sorts between "a" and "a/x". The added slash keeps the
    // match to whole segments: removing "a" takes "a/x" but leaves "ab".
    m_map.remove(key);
    erasePrefixed(m_map, key + QLatin1Char('/'));
}

bool SettingsMap::contains(const QString& key) const {
    if (m_map.contains(key))
        return true;
    const QString prefix = key.endsWith(QLatin1Char('/')) ? key : key + QLatin1Char('/');
    auto it = m_map.lowerBound(prefix);
    return it != m_map.end() && it.key().startsWith(prefix);
}

} // namespace Zelvo
