#pragma once
// Replacing a file of the user's (settings, presets, caches) without ever
// leaving it damaged: the new contents go to a temporary file beside it,
// every write, the flush to the disk and the close are checked, and only a
// complete file is renamed over the old one. On any failure the old file
// stays as it was and the temporary file is removed.
//
// A symbolic link at the path is replaced by the new file (the rename is
// over the link's own name): its target is never written.

#include <QByteArray>
#include <QString>

namespace Zelvo {

struct FileReplaceResult {
    bool ok = false;
    bool opened = false;        // the temporary file beside it could be made
    bool replacedLink = false;  // the path was a symbolic link, now a file
    QString error;              // one line when not ok
};

// Replaces the file at `path` with `bytes`. The new file keeps the old one's
// permissions; a new one gets those of a new file, one in a link's place
// 0600 (what was read through the link may not have been the user's). A
// folder, device or pipe at the path is refused.
FileReplaceResult replaceFile(const QString& path, const QByteArray& bytes);

// The seam of the tests: a write into a replacement file fails with "No space
// left on device" once `bytes` bytes were written (negative: never).
void setReplaceWriteLimitForTests(qint64 bytes);

} // namespace Zelvo
