// The document presets' files (".presets") on hostile files: the file is
// loaded as the settings reader loads it, and the store lists its names and
// imports them all. Loops end at the elements the file holds, whatever size
// it states.

#include "FuzzSupport.h"
#include "app/SettingsXML.h"
#include "app/SettingsCodec.h"
#include "ui/presets/DocumentPresets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

QString g_input;
QCoreApplication* g_app = nullptr;

class FuzzPreset : public Zelvo::Document::Presets::Preset {
public:
    void save(Zelvo::SettingsGroupRW& element) const override { element.setValue(QStringLiteral("Text"), m_text); }
    void load(Zelvo::SettingsGroupRO& element) override {
        m_text = element.value(QStringLiteral("Text"), QString()).toString();
    }
    bool isEmpty() const override { return m_text.isEmpty(); }

private:
    QString m_text;
};

class FuzzPresets : public Zelvo::Document::Presets {
public:
    FuzzPresets() : Presets(QStringLiteral("Sharpen")) {}
    Preset::ptr_t createPreset() override { return Preset::ptr_t(new FuzzPreset); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Zelvo::Fuzz::quietQt();
    g_app = new QCoreApplication(*argc, *argv);
    Zelvo::registerSettingsValueTypes();
    g_input = QDir::tempPath() + QStringLiteral("/zelvo-fuzz-docpresets-") + QString::number(::getpid()) +
              QStringLiteral(".presets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile file(g_input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    {
        Zelvo::SettingsXML in(g_input, true);
        FuzzPresets store;
        std::vector<QString> names;
        store.readPresetNames(&in, names);
        store.importFrom(&in, names, false, false);
        store.importFrom(&in, names, true, true);
    }
    QFile::remove(g_input);
    return 0;
}
