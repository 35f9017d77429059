#pragma once
// Settings kept in memory: an ordered map from key to value behind the
// ISettings interface, for private, throw-away settings trees that are read
// and written through group views.

#include "app/Settings.h"

#include <QMap>

namespace Zelvo {

class SettingsMap : public ISettings {
public:
    SettingsMap() = default;
    ~SettingsMap() override;

    void clear() override;
    void sync() override;
    QSettings::Status status() const override;
    bool isWritable() const override;
    QString group() const override;
    bool hasKeys() const override;
    QStringList allKeys() const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    // Removes the key and every key below it (those beginning with key + "/");
    // a key ending in '/' removes the keys beginning with it; an empty key
    // removes everything.
    void remove(const QString& key) override;
    // True when the key exists or is the group of a stored key.
    bool contains(const QString& key) const override;

    bool isModified() const { return m_modified; }

protected:
    bool m_modified = false;
    QMap<QString, QVariant> m_map;  // ordered by QString::operator<
};

} // namespace Zelvo
