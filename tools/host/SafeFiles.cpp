#include "host/SafeFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

namespace fs = std::filesystem;

std::optional<FileId> fileId(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

bool nameExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string checkWritable(const std::string& path, const std::string& input, bool overwrite, const char* what) {
    const std::string folder = folderOf(path);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::string(what) + " " + path + ": the folder " + folder + " does not exist";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::string(what) + " " + path + ": the folder " + folder + " is not writable";
    const std::optional<FileId> in = fileId(input);
    const std::optional<FileId> out = fileId(path);
    if (in && out && *in == *out)
        return std::string(what) + " " + path + " is the input file";
    if (nameExists(path)) {
        if (out && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return std::string(what) + " " + path + " is a folder";
        if (!overwrite)
            return std::string(what) + " " + path + " exists (--overwrite replaces it)";
    }
    return std::string();
}

// ---- TempBeside --------------------------------------------------------------

TempBeside::TempBeside(const std::string& target) : m_target(target) {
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
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    m_path = buffer.data();
}

TempBeside::~TempBeside() {
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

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

void RunFolder::remove() {
    if (m_path.empty())
        return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
    m_path.clear();
}

bool anyFile(const std::string& folder, const char* const* names) {
    std::error_code ec;
    for (const char* const* n = names; *n; ++n)
        if (fs::exists(fs::path(folder) / *n, ec))
            return true;
    return false;
}

std::string keepFiles(const std::string& from, const std::string& to, const char* const* names, std::string& error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        error = "cannot make " + to + ": " + ec.message();
        return std::string();
    }
    for (const char* const* n = names; *n; ++n) {
        const fs::path source = fs::path(from) / *n;
        if (!fs::exists(source, ec))
            continue;
        fs::copy_file(source, fs::path(to) / *n, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy " + source.string() + " to " + to + ": " + ec.message();
            return std::string();
        }
    }
    return to;
}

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
