#pragma once
// A combo box that tells when its list opens and when it closes, whichever
// way it closed (an item chosen, Escape, a click outside), and whose editability is switched
// through the styles so that a customised toolkit can keep its own state.

#include <QComboBox>

class ZelvoComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ZelvoComboBox(QWidget* parent = nullptr);
    ~ZelvoComboBox() override;

    void showPopup() override;
    void hidePopup() override;
    // Hides QComboBox::setEditable: the current index and text stay.
    void setEditable(bool editable);

signals:
    void popupShown();
    void popupHided();
};
