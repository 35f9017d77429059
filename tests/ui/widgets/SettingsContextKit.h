#pragma once
// The running application's user settings for tests that have no
// application object: a settings file in a temporary folder.

#include "app/ApplicationContext.h"
#include "app/Settings.h"

#include <QSettings>
#include <QTemporaryDir>

namespace WidgetTest {

// User settings in a file of a temporary folder, registered as the running
// application's for the life of the object.
class FileSettingsContext : public Zelvo::ApplicationContext {
public:
    FileSettingsContext()
        : m_file(m_dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat), m_adapter(&m_file) {
        setCurrent(this);
    }
    ~FileSettingsContext() override { setCurrent(nullptr); }
    Zelvo::SettingsGroupRW settingsGroup(const QString& name) override { return {&m_adapter, name}; }
    Zelvo::ISettings* settings() override { return &m_adapter; }
    QString interfaceLanguage() const override { return QStringLiteral("en"); }
    QSettings& file() { return m_file; }

private:
    QTemporaryDir m_dir;
    QSettings m_file;
    Zelvo::TSettings<QSettings> m_adapter;
};

} // namespace WidgetTest
