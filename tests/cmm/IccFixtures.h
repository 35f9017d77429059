#pragma once
// ICC profiles installed by Debian packages (scripts/install-deps), used as
// test inputs where the packages put them; they are never copied.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace ZelvoTest {

struct IccFixture {
    const char* path;
    const char* package;
};

inline const std::vector<IccFixture>& iccFixtures() {
    static const std::vector<IccFixture> fixtures = {
        {"/usr/share/color/icc/sRGB.icc", "icc-profiles-free"},
        {"/usr/share/color/icc/Gray.icc", "icc-profiles-free"},
        {"/usr/share/color/icc/Gray-CIE_L.icc", "icc-profiles-free"},
        {"/usr/share/color/icc/ITULab.icc", "icc-profiles-free"},
        {"/usr/share/color/icc/CineLogCurve.icc", "icc-profiles-free"},
        {"/usr/share/color/icc/LStar-RGB.icc", "icc-profiles-free"},
        {"/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", "icc-profiles-free"},
        {"/usr/share/color/icc/ghostscript/default_cmyk.icc", "libgs-common"},
        {"/usr/share/color/icc/ghostscript/ps_cmyk.icc", "libgs-common"},
        {"/usr/share/color/icc/ghostscript/ps_rgb.icc", "libgs-common"},
        {"/usr/share/color/icc/ghostscript/lab.icc", "libgs-common"},
        {"/usr/share/color/icc/ghostscript/scrgb.icc", "libgs-common"},
    };
    return fixtures;
}

// The bytes of a fixture; a missing one fails the test, named.
inline QByteArray readIccFixture(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        const char* package = "";
        for (const IccFixture& f : iccFixtures())
            if (QString::fromLatin1(f.path) == QString::fromLatin1(path)) package = f.package;
        ADD_FAILURE() << "missing fixture " << path << " (Debian package " << package << ", scripts/install-deps)";
        return QByteArray();
    }
    return file.readAll();
}

inline QString fixturePath(const char* name) {
    for (const IccFixture& f : iccFixtures())
        if (QString::fromLatin1(f.path).endsWith(QLatin1Char('/') + QLatin1String(name))) return QString::fromLatin1(f.path);
    return QString();
}

} // namespace ZelvoTest
