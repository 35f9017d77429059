/*
 * Asks a question with a message and standard buttons, and hands the clicked button's code back as
 * the result of exec().
 */
#include "ui/widgets/WarningDlg.h"

#include "ui/style/Style.h"

#include "ui_WarningDlg.h"

#include <QPushButton>

WarningDlg::WarningDlg(QWidget* parent)
    : QDialog(parent, Zelvo::Style::dialogWindowFlags()), m_ui(new Ui::WarningDlgClass) {
    m_ui->setupUi(this);
    m_ui->buttonBox->setContentsMargins(6, 0, 6, 0);
    connect(m_ui->buttonBox, &QDialogButtonBox::clicked, this, &WarningDlg::clickedButton);
    fitToContents();
}

WarningDlg::~WarningDlg() = default;

QLabel* WarningDlg::messageLabel() const {
    return m_ui->msgLabel;
}

QDialogButtonBox* WarningDlg::buttonBox() const {
    return m_ui->buttonBox;
}

void WarningDlg::setMessage(const QString& text) {
    m_ui->msgLabel->setText(text);
    fitToContents();
}

// The size the contents ask for is taken first. If that is narrower than kMinimumWidth, the dialog
// is widened and its height worked out again for the new width, or kept when the layout has no
// height for a width.
void WarningDlg::fitToContents() {
    adjustSize();
    if (sizeHint().width() < kMinimumWidth)
        resize(kMinimumWidth, heightForWidth(kMinimumWidth) > 0 ? heightForWidth(kMinimumWidth) : height());
}

void WarningDlg::clickedButton(QAbstractButton* button) {
    done(static_cast<int>(m_ui->buttonBox->standardButton(button)));
}

int WarningDlg::question(QWidget* parent, const QString& text, const QString& title) {
    WarningDlg dialog(parent);
    // The buttons go in before the message, because setMessage() fits the size and has to count
    // them.
    dialog.buttonBox()->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    dialog.buttonBox()->setCenterButtons(true);
    dialog.setWindowTitle(title);
    dialog.setMessage(text);
    return dialog.exec();
}
