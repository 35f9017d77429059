#pragma once
// The product's presets dialog: preset library files of the three
// enhancement modes (".vexlor"), the product's option library, and the names
// of the modes on the list dialog's mode line.

#include "ui/presets/PresetsDialog.h"

#include <memory>

namespace Zelvo {
namespace XmlTools {

class VexlorPresetsDialog : public PresetsDialog {
public:
    // mode 0 for an import of any mode; text names the current filter.
    VexlorPresetsDialog(int mode, const QString& text, QWidget* parent);
    ~VexlorPresetsDialog() override;

    const OptionLibrary* optionLibrary() const override { return m_library.get(); }
    QString fileFilter() const override;
    QString defaultSuffix() const override;

    // The display name of a mode (1 to 3; empty for others).
    static QString modeName(int mode);

private:
    std::unique_ptr<VexlorOptionLibrary> m_library;
};

} // namespace XmlTools
} // namespace Zelvo
