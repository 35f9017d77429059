#include "app/FileReplace.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace Zelvo {

namespace {

std::atomic<qint64> g_writeLimit{-1};

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes all of `bytes`; the errno of the failure, or 0.
int writeAll(int fd, const QByteArray& bytes) {
    const qint64 limit = g_writeLimit.load();
    qint64 done = 0;
    const qint64 size = bytes.size();
    while (done < size) {
        qint64 chunk = size - done;
        if (limit >= 0) {
            if (done >= limit) return ENOSPC;
            chunk = std::min(chunk, limit - done);
        }
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += n;
    }
    return 0;
}

} // namespace

void setReplaceWriteLimitForTests(qint64 bytes) { g_writeLimit.store(bytes); }

FileReplaceResult replaceFile(const QString& path, const QByteArray& bytes) {
    FileReplaceResult r;
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty()) {
        r.error = QStringLiteral("no file name");
        return r;
    }
    mode_t mode;
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    struct stat st;
    if (::lstat(target.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // What was read through the link may have been another's.
            r.replacedLink = true;
            mode = 0600;
        } else if (S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
        } else {
            r.error = QStringLiteral("%1 is not a file").arg(path);
            return r;
        }
    }

    // The temporary file lies in the folder of the name itself, so that the
    // rename stays on one file system and replaces the name, not a target.
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = slash < 0 ? target : target.mid(slash + 1);
    std::string pattern = (folder + "/." + name + ".new-XXXXXX").toStdString();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        r.error = QStringLiteral("cannot make a file beside %1: %2").arg(path, errnoText(errno));
        return r;
    }
    r.opened = true;
    const char* temp = buffer.data();
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (error == 0) error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0 && (::fstat(fd, &st) != 0 || st.st_size != bytes.size())) error = EIO;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp, target.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp);
        r.error = QStringLiteral("cannot write %1: %2").arg(path, errnoText(error));
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace Zelvo
