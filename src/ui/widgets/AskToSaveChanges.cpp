/*
 * Builds a modal question with three buttons, runs it and returns the answer as a QMessageBox
 * code. The active style decides which dialog class frames it, and the same label and button row
 * go into either. Each button's click passes through a signal mapper to QDialog::done(), so exec()
 * returns that button's code directly.
 */
#include "ui/widgets/AskToSaveChanges.h"

#include "ui/style/Style.h"
#include "ui/widgets/RoundedShadowdedDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>


namespace Zelvo {
namespace GUI {

namespace {

constexpr int kDiscardGap = 20;
constexpr int kRowSpacing = 9;

QString quitText(const char* text) {
    return QCoreApplication::translate("QuitDialog", text);
}

} // namespace

int askToSaveChanges(QWidget* parent, const QString& documentName) {
    // The parent may take the dialog with it while it runs.
    QPointer<QDialog> dialog;
    RoundedShadowdedDialog* rounded = nullptr;
    if (Style::isModern()) {
        rounded = new RoundedShadowdedDialog(parent, RoundedShadowdedDialog::RoundedCloseButton);
        dialog = rounded;
    } else {
        dialog = new QDialog(parent, Style::dialogWindowFlags());
    }
    dialog->setWindowTitle(quitText("Attention"));

    auto* discard = new QPushButton(quitText("&Don't apply"));
    auto* apply = new QPushButton(quitText("&Apply"));
    auto* cancel = new QPushButton(quitText("Cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(discard);
    row->addSpacing(kDiscardGap);
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(apply);

    const QString question = documentName.isEmpty()
                                 ? quitText("Do you want to apply the changes?")
                                 : quitText("Do you want to apply the changes to %1?").arg(documentName);
    auto* column = new QVBoxLayout;
    column->setSpacing(kRowSpacing);
    column->addWidget(new QLabel(question));
    column->addLayout(row);
    if (rounded)
        rounded->setContentsLayout(column);
    else
        dialog->setLayout(column);

    // Apply has both the focus and the default role, so Enter confirms the changes.
    apply->setFocus(Qt::OtherFocusReason);
    apply->setDefault(true);

    // On the stack, so it outlives exec() and needs no owner.
    QSignalMapper mapper;
    const std::pair<QPushButton*, int> answers[] = {
        {discard, QMessageBox::Discard}, {apply, QMessageBox::Save}, {cancel, QMessageBox::Cancel}};
    for (const auto& answer : answers) {
        QObject::connect(answer.first, &QPushButton::clicked, &mapper, qOverload<>(&QSignalMapper::map));
        mapper.setMapping(answer.first, answer.second);
    }
    QObject::connect(&mapper, &QSignalMapper::mappedInt, dialog.data(), &QDialog::done);

    const int result = dialog->exec();
    // If the parent destroyed the dialog while it ran, the pointer is null by now and the delete
    // does nothing.
    delete dialog.data();
    // Escape and the window's close button end the dialog with Rejected, which is 0 and not a
    // QMessageBox code.
    return result == QDialog::Rejected ? int(QMessageBox::Cancel) : result;
}

} // namespace GUI
} // namespace Zelvo
