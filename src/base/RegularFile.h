#pragma once
// Opening a file of the user's folders for reading only when it is a regular
// file. A named pipe, a device or a socket at a settings or preset name would
// block the opening (a pipe until a writer comes) or read for ever; the name
// is opened without blocking, checked with fstat on what was opened (so no
// other file can be swapped in between) and only then read as usual.

#include <QIODevice>
#include <QString>

class QFile;

namespace Zelvo {

// Opens `path` read-only (with the extra flags of `mode`, such as Text) into
// `file` when it is a regular file (a name of Qt's resources, ":/...", opens
// as QFile opens it). False with the reason (the kind of file found, or the
// system's error) in `reason` otherwise; `file` stays closed then.
bool openRegularFile(QFile& file, const QString& path, QString& reason,
                     QIODevice::OpenMode mode = QIODevice::ReadOnly);

// Whether `path` is missing or a regular file (symbolic links followed),
// checked without opening it; the reason in `reason` when neither.
bool missingOrRegularFile(const QString& path, QString& reason);

} // namespace Zelvo
