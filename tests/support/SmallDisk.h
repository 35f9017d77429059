#pragma once
// A tiny tmpfs mounted on a fresh folder for the time of a test, to see what
// a write does on a full disk; unmounted (and the folder removed) by the
// destructor. Mounting needs root: where it is not permitted, `reason()`
// says why and the test skips:
//
//     ZelvoTest::SmallDisk disk(64 * 1024);
//     if (!disk.mounted()) GTEST_SKIP() << disk.reason();

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace ZelvoTest {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "small-disk.XXXXXX").string();
        std::vector<char> b(pattern.begin(), pattern.end());
        b.push_back('\0');
        if (!::mkdtemp(b.data())) {
            m_reason = std::string("cannot make a folder to mount on: ") + std::strerror(errno);
            return;
        }
        m_path = b.data();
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
        if (!m_path.empty())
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
        std::size_t written = 0;
        {
            std::ofstream out(filler, std::ios::binary | std::ios::trunc);
            if (!out)
                return false;
            const std::vector<char> page(4096, 'f');
            while (out.write(page.data(), static_cast<std::streamsize>(page.size())) && out.flush())
                written += page.size();
        }
        const std::size_t keep = written > leave ? written - leave : 0;
        return ::truncate(filler.c_str(), static_cast<off_t>(keep)) == 0;
    }

private:
    std::string m_path;
    std::string m_reason;
    bool m_mounted = false;
};

} // namespace ZelvoTest
