#pragma once
// A tiny tmpfs mounted on a fresh folder for the time of a test, to see what
// a write does on a full disk; unmounted (and the folder removed) by the
// destructor. Mounting needs root: where it is not permitted, `reason()`
// says why and the test skips:
//
//     ZelvoTest::SmallDisk disk(64 * 1024);
//     if (!disk.mounted()) GTEST_SKIP() << disk.reason();

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace ZelvoTest {

class SmallDisk {
public:
    // On a fresh folder, or on the existing folder `on` (hiding what it
    // holds until the disk goes; the folder itself stays).
    explicit SmallDisk(std::size_t bytes, const std::string& on = std::string()) {
        if (!on.empty()) {
            m_path = on;
            m_ownFolder = false;
        } else {
            std::error_code ec;
            std::string pattern = (std::filesystem::temp_directory_path(ec) / "small-disk.XXXXXX").string();
            std::vector<char> b(pattern.begin(), pattern.end());
            b.push_back('\0');
            if (!::mkdtemp(b.data())) {
                m_reason = std::string("cannot make a folder to mount on: ") + std::strerror(errno);
                return;
            }
            m_path = b.data();
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            m_reason = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
        if (!m_path.empty() && m_ownFolder)
            ::rmdir(m_path.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    // Fills the disk with one file until a write fails, then frees `leave`
    // bytes of it again (whole pages: tmpfs counts them). False when the
    // filler could not be written at all.
    bool fill(std::size_t leave = 0) {
        const std::string filler = file(".filler");
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> page(4096, 'f');
        off_t written = 0;
        for (;;) {
            const ssize_t n = ::write(fd, page.data(), page.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += n;
        }
        const off_t keep = written > off_t(leave) ? written - off_t(leave) : 0;
        const bool ok = written > 0 && ::ftruncate(fd, keep) == 0;
        ::close(fd);
        return ok;
    }

private:
    std::string m_path;
    std::string m_reason;
    bool m_mounted = false;
    bool m_ownFolder = true;
};

} // namespace ZelvoTest
