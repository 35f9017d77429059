#pragma once
// What the library zelvo_app (src/app) holds: application core without
// widgets: settings (the user's settings in QSettings' INI file, replaced only
// whole and checked, merged with other processes' changes under QSettings'
// lock file; on a full disk the old file stays and one notice says why; a
// settings file that is not a regular file (a named pipe, a folder, a device)
// is never opened and the defaults are used; a lock file beside it that no
// live process holds (empty or garbage, as a crash leaves it) is taken over at
// once, and a wait for a live one is told; notices for the user (settings or
// presets not read or not kept, a refused ZELVO_NEWS_FEED, presets left out of
// an import) are critical lines of the log category "user.notice", which the
// built-in rules keep, and show in the window's hint panel; every file read
// from the user's folders (settings, presets, colour profiles, log rules) is
// opened only when it is a regular file; a symbolic link in the file's place
// is replaced by a file of its own, 0600, and its target never written),
// logging (the log file 0600, a link in its place not followed; at 8 MiB it
// moves to ZELVO.log.1 and a new one starts, so the log takes at most 16 MiB,
// whatever Qt's info lines such as "qt.widgets.painting" add;
// ZELVO_LOG_MAX_BYTES sets the size), storage locations, option sets, product
// constants, and the application context through which lower layers reach the
// running application object.
//
// The key-value settings interface and the views that address a group of keys
// under a prefix, optionally as an array of numbered elements (QSettings'
// array layout: elements numbered from 1, the count under "size").
//
// Errors in the application core: settings, option files and codecs read
// outside input and answer a missing or unreadable value with the caller's
// default (or false), never with an exception; an allocation a decoder cannot
// get is caught and answered the same way. Only a caller's programming error
// throws: a location kind that has no folder, or a write to a read-only one
// (std::logic_error / std::runtime_error from Locations).

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace Zelvo {

class ISettings {
public:
    virtual ~ISettings() = default;
    virtual void clear() = 0;
    virtual void sync() = 0;
    virtual QSettings::Status status() const = 0;
    virtual bool isWritable() const = 0;
    virtual QString group() const = 0;
    virtual bool hasKeys() const = 0;
    virtual QStringList allKeys() const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;
};

// Adapter over a QSettings object it does not own.
template <class Backend>
class TSettings;

template <>
class TSettings<QSettings> : public ISettings {
public:
    explicit TSettings(QSettings* settings = nullptr) : m_settings(settings) {}
    void setBackend(QSettings* settings) { m_settings = settings; }
    QSettings* backend() const { return m_settings; }
    bool isModified() const { return m_modified; }

    void clear() override { m_settings->clear(); m_modified = true; }
    void sync() override { m_settings->sync(); m_modified = false; }
    QSettings::Status status() const override { return m_settings->status(); }
    bool isWritable() const override { return m_settings->isWritable(); }
    QString group() const override { return m_settings->group(); }
    bool hasKeys() const override { return !m_settings->allKeys().isEmpty(); }
    QStringList allKeys() const override { return m_settings->allKeys(); }
    void setValue(const QString& key, const QVariant& value) override { m_settings->setValue(key, value); m_modified = true; }
    QVariant value(const QString& key, const QVariant& def = QVariant()) const override { return m_settings->value(key, def); }
    void remove(const QString& key) override { m_settings->remove(key); m_modified = true; }
    bool contains(const QString& key) const override { return m_settings->contains(key); }

private:
    bool m_modified = false;
    QSettings* m_settings;
};

// The text without its leading and then its trailing '/' characters.
QString trimSlashes(const QString& s);
// trimSlashes(s) + "/", or empty when that is empty.
QString groupPrefix(const QString& s);

class SettingsGroupRO {
public:
    SettingsGroupRO(ISettings* settings, const QString& name);
    // The group `name` inside the parent's group: the parent's settings, no
    // element selected, not an array.
    SettingsGroupRO(const SettingsGroupRO& parent, const QString& name);
    virtual ~SettingsGroupRO() = default;

    QString prefix() const;
    QString fullKey(const QString& key) const;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    bool contains(const QString& key) const;
    QStringList allKeys() const;
    QStringList childKeys() const;
    void setArrayIndex(int i);
    virtual bool isWritable() const;

    ISettings* settings() const { return m_settings; }
    const QString& name() const { return m_name; }

protected:
    ISettings* m_settings;
    QString m_name;
    QString m_prefix;
    int m_index = 0;         // 1-based element index; 0 means none selected
    int m_writtenCount = 0;  // highest index ever selected, plus one
    int m_size = 0;
    bool m_isArray = false;
    bool m_autoSize = false;
};

class SettingsGroupRW : public SettingsGroupRO {
public:
    SettingsGroupRW(ISettings* settings, const QString& name);
    SettingsGroupRW(const SettingsGroupRO& parent, const QString& name);

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool isWritable() const override;
};

class SettingsArrayRO : public SettingsGroupRO {
public:
    // The size is the stated "size", limited to the highest element whose
    // keys the settings hold (0 when none, or when the size is not positive).
    SettingsArrayRO(const SettingsGroupRO& parent, const QString& name);
    int size() const { return m_size; }
};

class SettingsArrayRW : public SettingsGroupRW {
public:
    // size >= 0 writes "size" at once; a negative size counts the elements
    // selected and writes "size" when the view ends.
    SettingsArrayRW(const SettingsGroupRO& parent, const QString& name, int size);
    ~SettingsArrayRW() override;
    int size() const { return m_size; }
};

} // namespace Zelvo
