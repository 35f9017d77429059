/*
 * Opens a path for reading only after the kind of file behind it is known, and words a reason when
 * it is refused. openRegularFile() opens a descriptor first, checks that descriptor and then hands
 * it to the QFile, so the check and the reads concern the same file. missingOrRegularFile() asks
 * by name alone, so its answer holds only for the moment of the call.
 */
#include "base/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Zelvo {

namespace {

// Called once S_ISREG has failed; kinds not listed get the general wording.
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder, not a regular file");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe, not a regular file");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device, not a regular file");
    return QStringLiteral("not a regular file");
}

} // namespace

bool openRegularFile(QFile& file, const QString& path, QString& reason, QIODevice::OpenMode mode) {
    // Qt's resources are the program's own, never a special file.
    if (path.startsWith(QLatin1Char(':'))) {
        file.setFileName(path);
        if (file.open(mode | QIODevice::ReadOnly)) return true;
        reason = file.errorString();
        return false;
    }
    // O_NONBLOCK lets a pipe without a writer open at once, and O_CLOEXEC keeps the descriptor out
    // of programs started by exec.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // The text is taken before close(), which may overwrite errno.
        reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = kindOf(st.st_mode);
        ::close(fd);
        return false;
    }
    // Reads of a regular file never block; the flag goes for plain reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(path);
    // Opens by descriptor, so the path is not looked up again; AutoCloseHandle makes the QFile
    // close fd when it is closed.
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

bool missingOrRegularFile(const QString& path, QString& reason) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // A symbolic link whose target is gone also gives ENOENT and counts as missing; ENOTDIR
        // means a parent in the path is not a folder.
        if (errno == ENOENT || errno == ENOTDIR) return true;
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    reason = kindOf(st.st_mode);
    return false;
}

} // namespace Zelvo
