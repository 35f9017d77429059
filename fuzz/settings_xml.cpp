// The XML settings reader (a ".presets" file) on hostile files: the input is
// written to a file that a SettingsXML loads; what it read is encoded again
// and written out by a second one.

#include "FuzzSupport.h"
#include "app/SettingsCodec.h"
#include "app/SettingsXML.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace {

QString g_input;
QString g_output;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    Zelvo::registerSettingsValueTypes();
    const QString base = QDir::tempPath() + QStringLiteral("/zelvo-fuzz-settings-") + QString::number(::getpid());
    g_input = base + QStringLiteral(".presets");
    g_output = base + QStringLiteral("-out.presets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile file(g_input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Zelvo::SettingsXML in(g_input, true);
    {
        Zelvo::SettingsXML out(g_output, false);
        for (const QString& key : in.allKeys())
            out.setValue(key, in.value(key, QVariant()));
    }  // writes the file
    QFile::remove(g_input);
    QFile::remove(g_output);
    return 0;
}
