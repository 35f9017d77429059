#include "ui/presets/DocumentPresets.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>

namespace Zelvo {
namespace Document {

namespace {

const QString kArrayName = QStringLiteral("presets");
const QString kNameKey = QStringLiteral("Name");

bool isBuiltIn(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

} // namespace

Presets::Preset::~Preset() = default;

Presets::Presets(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

Presets::~Presets() = default;

QString Presets::groupName() const {
    return m_name + QStringLiteral("Preset");
}

Presets::Preset::ptr_t Presets::find(const QString& name) const {
    const auto it = m_presets.find(name);
    return it == m_presets.end() ? Preset::ptr_t() : it->second;
}

QString Presets::uniqueCustomName() {
    const QString custom = QCoreApplication::translate("DocumentFilters", "Custom");
    for (;;) {
        const QString candidate = QStringLiteral("%1_%2").arg(custom).arg(m_customCounter++);
        if (!contains(candidate))
            return candidate;
    }
}

QString Presets::numberedName(const QString& name) const {
    for (int n = 1;; ++n) {
        const QString candidate = name + QString::number(n);
        if (!contains(candidate))
            return candidate;
    }
}

bool Presets::readPresetNames(ISettings* settings, std::vector<QString>& names) const {
    if (!settings)
        return false;
    const SettingsGroupRO group(settings, groupName());
    SettingsArrayRO array(group, kArrayName);
    const int size = array.size();
    for (int i = 0; i < size; ++i) {
        array.setArrayIndex(i);
        const QString name = array.value(kNameKey, QString()).toString();
        if (!name.isEmpty())
            names.push_back(name);
    }
    return size > 0;
}

void Presets::importFrom(ISettings* settings, const std::vector<QString>& chosen, bool replace, bool deleteAll) {
    if (!settings || settings->status() != QSettings::NoError)
        return;
    {
        QMutexLocker locker(&m_lock);
        if (deleteAll) {
            for (auto it = m_presets.begin(); it != m_presets.end();)
                it = isBuiltIn(it->first) ? std::next(it) : m_presets.erase(it);
        }
        const SettingsGroupRO group(settings, groupName());
        SettingsArrayRO array(group, kArrayName);
        const int size = array.size();
        for (int i = 0; i < size; ++i) {
            array.setArrayIndex(i);
            QString name = array.value(kNameKey, QString()).toString();
            if (name.isEmpty() || std::find(chosen.begin(), chosen.end(), name) == chosen.end())
                continue;
            const auto held = m_presets.find(name);
            if (held != m_presets.end()) {
                if (replace) {
                    held->second->load(array);
                    if (held->second->isEmpty())
                        m_presets.erase(held);
                    continue;
                }
                name = numberedName(name);
            }
            Preset::ptr_t preset = createPreset();
            if (!preset)
                continue;
            preset->load(array);
            if (!preset->isEmpty())
                m_presets[name] = preset;
        }
    }
    emit changed(QString(), Added);
}

void Presets::exportTo(ISettings* settings, const std::vector<QString>& chosen) {
    if (!settings || !settings->isWritable())
        return;
    QMutexLocker locker(&m_lock);
    SettingsGroupRW group(settings, groupName());
    group.remove(QString());
    if (m_presets.empty())
        return;
    SettingsArrayRW array(group, kArrayName, -1);
    int element = 0;
    for (const QString& name : chosen) {
        const auto it = m_presets.find(name);
        if (it == m_presets.end())
            continue;
        array.setArrayIndex(element++);
        array.setValue(kNameKey, name);
        it->second->save(array);
    }
}

void Presets::add(const QString& name, const Preset::ptr_t& preset) {
    {
        QMutexLocker locker(&m_lock);
        m_presets[name] = preset;
    }
    emit changed(name, Added);
}

void Presets::replace(const QString& name, const Preset::ptr_t& preset) {
    {
        QMutexLocker locker(&m_lock);
        m_presets[name] = preset;
    }
    emit changed(name, Replaced);
}

void Presets::remove(const QString& name) {
    {
        QMutexLocker locker(&m_lock);
        if (m_presets.erase(name) == 0)
            return;
    }
    emit changed(name, Removed);
}

} // namespace Document
} // namespace Zelvo
