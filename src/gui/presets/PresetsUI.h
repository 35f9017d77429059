#pragma once
// The document presets chooser of a filter form: a title, a combo box and
// the export, import and action buttons. The filter forms build it hidden
// inside their presets frame and give it no store; it keeps its texts in
// the interface language. The store, its listing and the actions come with
// the document presets.

#include <QWidget>

#include <memory>

namespace Ui {
class Presets;
}

class QComboBox;
class QToolButton;

namespace Zelvo {
namespace Document {

class PresetsUI : public QWidget {
    Q_OBJECT

public:
    explicit PresetsUI(QWidget* parent = nullptr);
    ~PresetsUI() override;

    // 0 nothing usable selected, 1 a stored preset, 2 "Custom", 3 a name
    // being entered.
    int mode() const { return m_mode; }
    QComboBox* comboBox() const;
    QToolButton* exportButton() const;
    QToolButton* importButton() const;
    QToolButton* actionButton() const;

public slots:
    void Retranslate();

private:
    std::unique_ptr<Ui::Presets> m_ui;
    int m_mode = 0;
};

} // namespace Document
} // namespace Zelvo
