/*
 * Emits each popup signal after the base class has done its part, and leaves switching the
 * editability to the style helper.
 */
#include "ui/widgets/ZelvoComboBox.h"

#include "ui/style/Style.h"

ZelvoComboBox::ZelvoComboBox(QWidget* parent) : QComboBox(parent) {}

ZelvoComboBox::~ZelvoComboBox() = default;

void ZelvoComboBox::showPopup() {
    QComboBox::showPopup();
    emit popupShown();
}

void ZelvoComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit popupHided();
}

void ZelvoComboBox::setEditable(bool editable) {
    Zelvo::Style::setComboEditable(this, editable, true);
}
