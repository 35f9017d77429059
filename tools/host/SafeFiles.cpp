/*
 * Checks output paths, creates temporary files and folders, and moves finished files or saved logs
 * to where they stay. A path is first checked against the input and what already exists; the
 * content then goes into a hidden file beside the target, and a rename puts it in place. The two
 * classes hold a path that is empty when there is nothing left to clean up, so their destructors
 * remove only what was neither committed nor released. Log copying uses the same temporary file
 * and rename. Failures come back as strings, flags or empty results.
 */
#include "host/SafeFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

namespace fs = std::filesystem;

// Follows links, so a link and the file it points to give the same id, and a dangling link gives
// none.
std::optional<FileId> fileId(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// Looks at the name itself with lstat, so a dangling link counts as existing although fileId()
// finds nothing there.
bool nameExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Works on the text alone: "a.png" gives ".", "/a.png" gives "/" and "/x/a.png" gives "/x".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Two existing paths match by device and inode, which also covers links. The rest handles files
// not made yet: "out/a.png" and "./out/a.png" have the same last part, and their folders have the
// same id, so they count as one file. If a folder is missing too, the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
    const std::optional<FileId> fa = fileId(a);
    const std::optional<FileId> fb = fileId(b);
    if (fa && fb && *fa == *fb)
        return true;
    const std::size_t sa = a.find_last_of('/');
    const std::size_t sb = b.find_last_of('/');
    const std::string nameA = sa == std::string::npos ? a : a.substr(sa + 1);
    const std::string nameB = sb == std::string::npos ? b : b.substr(sb + 1);
    if (nameA != nameB)
        return false;
    const std::optional<FileId> da = fileId(folderOf(a));
    const std::optional<FileId> db = fileId(folderOf(b));
    return da && db && *da == *db;
}

// Returns an empty string when the path may be written, else the message to show. Creates nothing,
// so the state may change before the write; commit() therefore applies the overwrite rule again.
std::string checkWritable(const std::string& path, const std::string& input, bool overwrite, const char* what) {
    const std::string folder = folderOf(path);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::string(what) + " " + path + ": the folder " + folder + " does not exist";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::string(what) + " " + path + ": the folder " + folder + " is not writable";
    const std::optional<FileId> in = fileId(input);
    const std::optional<FileId> out = fileId(path);
    // Stands before the overwrite test, so even --overwrite does not accept the input as output,
    // whether spelled differently or reached through a link.
    if (in && out && *in == *out)
        return std::string(what) + " " + path + " is the input file";
    if (nameExists(path)) {
        // A dangling link has no id, so it is not taken for a folder, but it still needs
        // --overwrite.
        if (out && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return std::string(what) + " " + path + " is a folder";
        if (!overwrite)
            return std::string(what) + " " + path + " exists (--overwrite replaces it)";
    }
    return std::string();
}

// ---- TempBeside --------------------------------------------------------------

TempBeside::TempBeside(const std::string& target, std::optional<mode_t> mode) : m_target(target) {
    // The temporary file must be in the target's own folder: rename cannot cross file systems. For
    // "/x/a.png" the pattern is "/x/.a.png.vexlor-XXXXXX".
    const std::string folder = folderOf(target);
    const std::size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "/." + name + ".vexlor-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return;
    }
    // The finished file gets the permissions a new file would get.
    if (mode) {
        ::fchmod(fd, *mode);
    } else {
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022
        // the file gets 0644 in place of mkostemp's 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    ::close(fd);
    m_path = buffer.data();
}

TempBeside::~TempBeside() {
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

// With overwrite, the rename replaces the target in one step. Without it, RENAME_NOREPLACE makes
// the kernel refuse a target that appeared since the check. After a failure the path is kept, so
// the destructor still deletes the temporary file.
bool TempBeside::commit(bool overwrite) {
    if (m_path.empty())
        return false;
    int r;
    if (overwrite)
        r = ::rename(m_path.c_str(), m_target.c_str());
    else
        r = ::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE);
    if (r != 0) {
        m_error = std::strerror(errno);
        return false;
    }
    // The name now belongs to the target; clearing it keeps the destructor from unlinking and
    // makes a second commit return false.
    m_path.clear();
    return true;
}

// ---- RunFolder ---------------------------------------------------------------

RunFolder::RunFolder() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec)
        return;
    std::string pattern = (base / "vexlor-host.XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()))
        m_path = buffer.data();
}

RunFolder::~RunFolder() {
    remove();
}

// Clearing the path makes a repeated call, such as the destructor's, do nothing.
void RunFolder::remove() {
    if (m_path.empty())
        return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
    m_path.clear();
}

// `names` ends with a null pointer. Entries not listed are removed, folders with their contents.
void RunFolder::keepOnly(const char* const* names) {
    if (m_path.empty())
        return;
    std::error_code ec;
    for (auto it = fs::directory_iterator(m_path, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool kept = false;
        for (const char* const* n = names; *n && !kept; ++n)
            kept = name == *n;
        if (!kept) {
            std::error_code removeError;
            fs::remove_all(it->path(), removeError);
        }
    }
    // Gives the folder up without deleting it, so the destructor leaves the kept files alone.
    m_path.clear();
}

bool anyFile(const std::string& folder, const char* const* names) {
    std::error_code ec;
    for (const char* const* n = names; *n; ++n)
        if (fs::exists(fs::path(folder) / *n, ec))
            return true;
    return false;
}

namespace {

// A log kept for whoever looks into a failure: its owner alone reads it.
constexpr mode_t kKeptLogMode = 0600;

// The start of the line a log begins with after it moved its earlier lines
// aside; the older file's path follows.
constexpr char kEarlierLines[] = "*** Logger: earlier lines are in ";

// The block with the first pointer to earlier lines in `fromFolder` turned
// to `toFolder`; the pointer stands at the start of the file.
void pointToCopy(std::vector<char>& block, const std::string& fromFolder, const std::string& toFolder) {
    // The closing slash stops "/tmp/r" from matching a pointer into "/tmp/r2".
    const std::string old = kEarlierLines + fromFolder + "/";
    const auto at = std::search(block.begin(), block.end(), old.begin(), old.end());
    if (at == block.end())
        return;
    const std::string now = kEarlierLines + toFolder + "/";
    // Taken as a number because the erase invalidates the iterator.
    const std::size_t offset = std::size_t(at - block.begin());
    block.erase(at, at + std::ptrdiff_t(old.size()));
    block.insert(block.begin() + std::ptrdiff_t(offset), now.begin(), now.end());
}

// Copies one regular file (a link is not followed) onto `to` through a
// temporary file beside it, the pointer to earlier lines of a log turned
// from `fromFolder` to `toFolder`; false with a line in `error`.
bool copyPrivately(const std::string& from, const std::string& to, const std::string& fromFolder,
                   const std::string& toFolder, std::string& error) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        error = "cannot read " + from + ": " + std::strerror(errno);
        return false;
    }
    // Checks the opened descriptor, not the path, so the file tested is the one read.
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        error = "cannot read " + from + ": not a file";
        return false;
    }
    // Every return before the commit lets this object's destructor delete the partial copy,
    // leaving an existing `to` untouched.
    TempBeside temp(to, kKeptLogMode);
    if (!temp.ok()) {
        ::close(in);
        error = "cannot write beside " + to + ": " + temp.error();
        return false;
    }
    const int out = ::open(temp.path().c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    bool ok = out >= 0;
    std::vector<char> buffer(1 << 16);
    std::vector<char> block;
    bool first = true;
    while (ok) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        const char* data = buffer.data();
        ssize_t n = got;
        // Only the first block is searched. Its length may change with the new folder name, so the
        // write loop counts the block's size and not the bytes read.
        if (first) {
            block.assign(buffer.begin(), buffer.begin() + got);
            pointToCopy(block, fromFolder, toFolder);
            data = block.data();
            n = static_cast<ssize_t>(block.size());
        }
        first = false;
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, data + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    // Saved before close can overwrite the reason for the failure.
    int savedErrno = errno;
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && ok) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        error = "cannot copy " + from + " to " + to + ": " + std::strerror(savedErrno);
        return false;
    }
    if (!temp.commit(true)) {
        error = "cannot rename onto " + to + ": " + temp.error();
        return false;
    }
    return true;
}

} // namespace

// Returns `to` on success, and an empty string at the first failure; files copied before it stay
// there. Listed names that don't exist are skipped, but a link fails the whole call, as
// copyPrivately() refuses to open it.
std::string keepFiles(const std::string& from, const std::string& to, const char* const* names, std::string& error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        error = "cannot make " + to + ": " + ec.message();
        return std::string();
    }
    for (const char* const* n = names; *n; ++n) {
        const std::string source = (fs::path(from) / *n).string();
        if (!nameExists(source))
            continue;
        if (!copyPrivately(source, (fs::path(to) / *n).string(), from, to, error))
            return std::string();
    }
    return to;
}

// Returns an empty string on failure. Nothing here removes the folder later, unlike a RunFolder.
std::string newLogFolder() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec)
        return std::string();
    std::string pattern = (base / "vexlor-host-logs.XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return ::mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

} // namespace VexlorHost
} // namespace Zelvo
