/*
 * Adapts the general presets dialog to ".vexlor" library files: it supplies the option library,
 * the file filter and the suffix, and gives the base dialog a callback that turns a file's mode
 * number into the text of the mode line.
 */
#include "plugin/filters/VexlorPresetsDialog.h"

#include "ui/presets/PresetsDialogUI.h"

#include <QCoreApplication>

namespace Zelvo {
namespace XmlTools {

VexlorPresetsDialog::VexlorPresetsDialog(int mode, const QString& text, QWidget* parent)
    : PresetsDialog(mode, text, parent), m_library(new VexlorOptionLibrary) {
    setModeTextCallback([](const int& fileMode, PresetsDialogUI* dialog) {
        const QString name = modeName(fileMode);
        // Mode 0, like other numbers outside 1 to 3, has an empty name and leaves the mode line's
        // text untouched.
        if (dialog && !name.isEmpty())
            dialog->setModeText(name);
    });
}

VexlorPresetsDialog::~VexlorPresetsDialog() = default;

QString VexlorPresetsDialog::fileFilter() const {
    return QCoreApplication::translate("Vexlor", "Vexlor preset") + QStringLiteral(" (*.vexlor)");
}

QString VexlorPresetsDialog::defaultSuffix() const {
    return QStringLiteral(".vexlor");
}

QString VexlorPresetsDialog::modeName(int mode) {
    switch (mode) {
    case 1: return QCoreApplication::translate("PluginUIClass", "Vexlor");
    case 2: return QCoreApplication::translate("PluginUIClass", "Prepress");
    case 3: return QCoreApplication::translate("PluginUIClass", "Smart Correction");
    default: return QString();
    }
}

} // namespace XmlTools
} // namespace Zelvo
