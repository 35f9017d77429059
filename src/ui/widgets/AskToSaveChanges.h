#pragma once
// The question asked when a window with changes that were not applied is
// closed: apply them, throw them away, or go back. In the rounded frame of
// the kit under the modern styles, in a plain dialog otherwise. It is a
// question, not an error box: it is shown in unattended runs too.

#include <QString>

class QWidget;

namespace Zelvo {
namespace GUI {

// 2048 (QMessageBox::Save) to apply, 8388608 (QMessageBox::Discard) to throw
// the changes away, 4194304 (QMessageBox::Cancel) to go back, also when the
// dialog is closed any other way. An empty name asks without naming the
// document.
int askToSaveChanges(QWidget* parent, const QString& documentName);

} // namespace GUI
} // namespace Zelvo
