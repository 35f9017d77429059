/*
 * Looks up the real user id with getpwuid_r and cuts the name at the first comma.
 */
#include "app/UserInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace Zelvo {

QString userFullName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit.
    if (size <= 0) size = 16384;
    std::vector<char> buf(static_cast<size_t>(size));
    struct passwd pw;
    struct passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) != 0 || !result || !result->pw_gecos)
        return QString();
    const char* gecos = result->pw_gecos;
    const char* comma = std::strchr(gecos, ',');
    const int n = comma ? int(comma - gecos) : int(std::strlen(gecos));
    // The text lies in buf, so it is copied before buf goes.
    return QString::fromUtf8(gecos, n);
}

} // namespace Zelvo
