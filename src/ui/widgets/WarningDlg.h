#pragma once
// A small modal question in the program's own look: a centred message that
// wraps, a line and centred buttons. question() asks with Yes and No.

#include <QDialog>

#include <memory>

class QAbstractButton;
class QDialogButtonBox;
class QLabel;

namespace Ui {
class WarningDlgClass;
}

class WarningDlg : public QDialog {
    Q_OBJECT

public:
    // The narrowest the dialog is laid out.
    static constexpr int kMinimumWidth = 300;

    explicit WarningDlg(QWidget* parent = nullptr);
    ~WarningDlg() override;

    // Runs the question modally: QDialogButtonBox::Yes (16384), No (65536),
    // or 0 when the dialog was closed otherwise (Escape, the window's close).
    static int question(QWidget* parent, const QString& text, const QString& title);

    QLabel* messageLabel() const;
    QDialogButtonBox* buttonBox() const;
    void setMessage(const QString& text);

private slots:
    void clickedButton(QAbstractButton* button);

private:
    // Adjusts the size to the contents, at least kMinimumWidth wide.
    void fitToContents();

    std::unique_ptr<Ui::WarningDlgClass> m_ui;
};
