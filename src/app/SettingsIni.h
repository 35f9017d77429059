#pragma once
// Settings persisted in a file of Qt's INI format (what QSettings reads and
// writes for the user's settings on this system), written safely: the whole
// file is replaced through a temporary file beside it, checked, and renamed
// only when complete (app/FileReplace.h), so a full disk leaves the old file
// as it was. A symbolic link at the file's name is replaced by the file, its
// target never written. Writes take QSettings' lock file ("<file>.lock") and
// merge this object's changes into what is on disk then, as QSettings does,
// so that other processes sharing the file lose nothing.
//
// As with QSettings, a change is written at the latest when the event loop of
// the store's thread next runs (and by sync() and the destructor), and a read
// sees what another writer put into the file since (under this object's
// changes not yet written).
//
// A failed write keeps the changes for the next sync, sets the status to
// AccessError and sends one user notice with the reason (app/UserNotice.h).
// A file that does not read as INI, or is larger than kMaxFileBytes, is never
// written over (status FormatError).

#include "app/SettingsMap.h"

#include <QMutex>
#include <QObject>
#include <QVector>

namespace Zelvo {

class SettingsIni : public SettingsMap {
public:
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // Reads the file now (a missing file is an empty store).
    explicit SettingsIni(const QString& fileName);
    // Writes what is pending.
    ~SettingsIni() override;

    // Each call holds the store's lock: threads may share the store.
    void clear() override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    bool contains(const QString& key) const override;
    bool hasKeys() const override;
    QStringList allKeys() const override;
    // Writes the pending changes merged into the file's present contents,
    // or, with none, reads the file again when another process changed it.
    void sync() override;
    QSettings::Status status() const override;

    const QString& fileName() const { return m_fileName; }

    // The INI text of a map of settings, as Qt's INI reader reads it back.
    static QByteArray iniText(const QMap<QString, QVariant>& map);

private:
    struct Change {
        enum Kind { Set, Remove, Clear } kind;
        QString key;
        QVariant value;
    };
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0;  // nanoseconds
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Stamp& o) const {
            return exists == o.exists && size == o.size && modified == o.modified && device == o.device &&
                   inode == o.inode;
        }
    };

    Stamp stampOf() const;
    // Reads the file into `map`; the status of the reading.
    QSettings::Status readFile(QMap<QString, QVariant>& map) const;
    void apply(QMap<QString, QVariant>& map, const Change& change);
    // Records a change and asks the event loop for a write.
    void changed(Change change);
    // Takes in what another writer put into the file since it was last read.
    void refresh() const;

    mutable QMutex m_lock;
    QObject m_events;  // the event loop's write requests go to it (and go with it)
    bool m_writeRequested = false;
    QString m_fileName;
    QVector<Change> m_changes;
    Stamp m_stamp;          // of the file as last read or written
    bool m_readable = true;  // whether that file read as settings
    // Whether the user was told that the file is not read, or not written
    // over: each once for the store's life, however often it syncs.
    mutable bool m_toldUnread = false;
    bool m_toldNotWritten = false;
    QSettings::Status m_status = QSettings::NoError;
};

} // namespace Zelvo
