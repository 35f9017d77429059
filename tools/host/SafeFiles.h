#pragma once
// The files of a run: the checks that keep the input safe, the output
// written to a temporary file beside it and renamed into place, and the
// run's private temporary folder.

#include <sys/types.h>

#include <optional>
#include <string>

namespace Zelvo {
namespace VexlorHost {

// Device and inode of a file, links followed; nothing when it does not exist.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};
std::optional<FileId> fileId(const std::string& path);

// Whether a name exists at all (a dangling link counts).
bool nameExists(const std::string& path);

// The folder part of a path ("." for a bare name).
std::string folderOf(const std::string& path);

// Whether two paths name one file: the same existing file (through links and
// hard links), or the same name in the same folder however the folder is
// spelt ("out/./t.png" and "out/t.png").
bool sameFile(const std::string& a, const std::string& b);

// Checks a file the run will write: its folder exists and is writable, it
// is not the input (also through another path or a link), and it does not
// exist unless `overwrite`. Empty when fine, else one line.
std::string checkWritable(const std::string& path, const std::string& input, bool overwrite, const char* what);

// A temporary file beside `target`, removed by the destructor unless
// committed; commit renames it over the target (without `overwrite` only
// while the target does not exist). A link at the target is replaced, never
// followed. It gets the permissions a new file would get, or `mode`.
class TempBeside {
public:
    explicit TempBeside(const std::string& target, std::optional<mode_t> mode = std::nullopt);
    ~TempBeside();
    TempBeside(const TempBeside&) = delete;
    TempBeside& operator=(const TempBeside&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    const std::string& error() const { return m_error; }
    bool commit(bool overwrite);

private:
    std::string m_target;
    std::string m_path;
    std::string m_error;
};

// A private folder under the system's temporary folder, removed with all
// it holds by the destructor.
class RunFolder {
public:
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    void remove();
    // Removes everything in the folder but the named files and leaves the
    // folder where it is, no longer removed by the destructor.
    void keepOnly(const char* const* names);

private:
    std::string m_path;
};

// Whether any of the named files is in the folder.
bool anyFile(const std::string& folder, const char* const* names);

// Copies the named files of `from` into `to` (made when missing), each
// readable and writable by its owner alone; a link in `from` is not read and
// one in `to` is replaced, not followed. A log's line that points to its
// earlier lines in `from` ("earlier lines are in FROM/worker.log.1") points
// to the copy in `to`. The folder written to, or empty with a line in
// `error`.
std::string keepFiles(const std::string& from, const std::string& to, const char* const* names, std::string& error);

// A new folder for logs kept after a failure, under the system's temporary
// folder; empty when it cannot be made.
std::string newLogFolder();

} // namespace VexlorHost
} // namespace Zelvo
