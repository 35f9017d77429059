#pragma once
// The modal preferences dialog of the main window: interface language,
// scale and theme, the initial zoom of the image view, the size of the
// preset previews, where the hints stand, the lock of the top panel and the
// use of the GPU. Every value lives in the application's base settings
// group; OK writes them all and applies three at once: the language, the
// style with its scale (only when one of them changed), and the start of
// GPU computing when the user turns the GPU on while no device is ready.
// Cancel writes nothing; Default only resets the controls.
//
// The caller runs the dialog with exec() and destroys it afterwards.

#include "ui/widgets/FileOptionsDialog.h"

#include <QString>

#include <memory>

namespace Ui {
class OptionsUIClass;
} // namespace Ui

class OptionsUI : public Zelvo::GUI::FileOptionsDialog {
    Q_OBJECT

public:
    // Movable, with the application icon, the title and a close button.
    static constexpr int kFrameFlags = FrameMovable | FrameIcon | FrameTitle | FrameCloseButton;

    explicit OptionsUI(QWidget* parent);
    ~OptionsUI() override;

    // The form, for the window that opened the dialog and for tests.
    Ui::OptionsUIClass& form() const { return *m_ui; }
    const QString& openStyleName() const { return m_openStyleName; }
    double openScale() const { return m_openScale; }

public slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();

private:
    std::unique_ptr<Ui::OptionsUIClass> m_ui;
    QString m_openStyleName;
    double m_openScale = 0.0;
};
