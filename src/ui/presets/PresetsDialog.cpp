#include "ui/presets/PresetsDialog.h"

#include "ui/presets/PresetListFile.h"
#include "ui/presets/PresetsLogging.h"

#include "app/ApplicationContext.h"
#include "app/FileReplace.h"
#include "app/Locations.h"
#include "app/Product.h"
#include "application/ZelvoApplication.h"
#include "base/RegularFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>

namespace Zelvo {
namespace XmlTools {

namespace {

const QLatin1String kPresetsPathKey("presetsFilePath");

// Writes the presets to an open device and tells whether all of it arrived.
bool writeAll(QIODevice& device, const OptionLibrary& library, const QList<OptionSet>& presets, int mode) {
    PresetListWriter writer(library);
    return writer.write(&device, presets, 0, mode) && !writer.hasError();
}

} // namespace

void showCriticalBox(QWidget* parent, const QString& text) {
    ZelvoApplication* app = ZelvoApplication::instance();
    if (app && (ApplicationContext::nonInteractive() || !parent)) {
        app->show_dialog(productName(), text, QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    if (ApplicationContext::nonInteractive() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qCWarning(lcPresets).noquote() << "Message box not shown:" << text;
        return;
    }
    QMessageBox box(QMessageBox::Critical, productName(), text, QMessageBox::Ok, parent);
    box.exec();
}

PresetsDialog::PresetsDialog(int mode, const QString& modeText, QWidget* parent)
    : m_parentWindow(parent ? parent->window() : nullptr), m_mode(mode), m_modeText(modeText) {}

PresetsDialog::~PresetsDialog() = default;

QString PresetsDialog::fileFilter() const {
    return QString();
}

QString PresetsDialog::defaultSuffix() const {
    return QString();
}

// ---------------------------------------------------------------- files

bool PresetsDialog::loadFile(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    const OptionLibrary* library = optionLibrary();
    QFile file;
    QString reason;
    if (!openRegularFile(file, fileName, reason, QIODevice::Text)) {
        showCriticalBox(m_parentWindow, QStringLiteral("Cannot read file %1:\n%2.").arg(fileName, reason));
        return false;
    }
    if (file.size() > kMaxFileSize || !library) {
        const QString reason = library ? QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileSize)
                                       : QStringLiteral("no option library");
        showCriticalBox(m_parentWindow, QStringLiteral("Cannot read file %1:\n%2.").arg(fileName, reason));
        return false;
    }

    PresetListReader reader(*library);
    QList<OptionSet> read;
    if (!reader.read(&file, read, m_mode)) {
        showCriticalBox(m_parentWindow, QStringLiteral("Parse error in file %1 at line %2, column %3:\n%4")
                                            .arg(fileName)
                                            .arg(reader.lineNumber())
                                            .arg(reader.columnNumber())
                                            .arg(reader.errorString()));
        return false;
    }
    m_presets = read;
    return true;
}

bool PresetsDialog::writeFile(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    const OptionLibrary* library = optionLibrary();
    const QString writeError = QStringLiteral("Error writing %1").arg(fileName);
    const QString openError = QStringLiteral("Error opening %1:\n%2");

    // A device, pipe or other special file cannot be replaced by a renamed
    // temporary file: it is written in place.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            showCriticalBox(m_parentWindow, openError.arg(fileName, file.errorString()));
            return false;
        }
        const bool ok = library && writeAll(file, *library, m_presets, m_mode) && file.flush() &&
                        file.error() == QFileDevice::NoError;
        file.close();
        if (!ok)
            showCriticalBox(m_parentWindow, writeError);
        return ok;
    }

    // Anything else is replaced whole (app/FileReplace.h): a full disk keeps
    // the old file, and a link in its place is replaced, not written through.
    QBuffer text;
    text.open(QIODevice::WriteOnly | QIODevice::Text);
    if (!library || !writeAll(text, *library, m_presets, m_mode)) {
        showCriticalBox(m_parentWindow, writeError);
        return false;
    }
    const FileReplaceResult written = replaceFile(fileName, text.data());
    if (!written.ok) {
        qCWarning(lcPresets).noquote() << written.error;
        showCriticalBox(m_parentWindow, written.opened ? writeError : openError.arg(fileName, written.error));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- file names

QString PresetsDialog::lastPresetsPath() const {
    QString path;
    if (ApplicationContext* context = ApplicationContext::current())
        path = context->settingsGroup(QString()).value(kPresetsPathKey, QString()).toString();
    if (path.isEmpty())
        path = Locations::writable(Locations::Presets);
    return path;
}

QString PresetsDialog::askOpenFileName() {
    QString name = runFileDialog(false, QCoreApplication::translate("PresetsDialogUIClass", "Import presets"),
                                 lastPresetsPath(), fileFilter());
    if (name.isEmpty())
        return name;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (ApplicationContext* context = ApplicationContext::current())
        context->settingsGroup(QString()).setValue(kPresetsPathKey, name);
    return name;
}

QString PresetsDialog::cleanSaveFileName(const QString& answer, const QString& suffix) {
    QString name = answer.trimmed();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (!name.toLower().endsWith(suffix.toLower()))
        name += suffix;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

QString PresetsDialog::askSaveFileName() {
    const QString answer = runFileDialog(true, QCoreApplication::translate("PresetsDialogUIClass", "Export presets"),
                                         lastPresetsPath(), fileFilter());
    if (answer.isEmpty())
        return answer;
    const QString name = cleanSaveFileName(answer, defaultSuffix());
    if (ApplicationContext* context = ApplicationContext::current())
        context->settingsGroup(QString()).setValue(kPresetsPathKey, name);
    return name;
}

QString PresetsDialog::runFileDialog(bool save, const QString& caption, const QString& start, const QString& filter) {
    if (ApplicationContext::nonInteractive()) {
        qCInfo(lcPresets) << "File dialog not shown:" << caption;
        return QString();
    }
    return save ? QFileDialog::getSaveFileName(m_parentWindow, caption, start, filter)
                : QFileDialog::getOpenFileName(m_parentWindow, caption, start, filter);
}

} // namespace XmlTools
} // namespace Zelvo
