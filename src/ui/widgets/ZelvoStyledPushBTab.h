#pragma once
// A flat, checkable push button that the application style paints as a tab
// (CE_PushButtonTab); the buttons of one parent are mutually exclusive, as
// the before/after switch of the image window needs.

#include <QPushButton>

class ZelvoStyledPushBTab : public QPushButton {
    Q_OBJECT

public:
    // The height of a tab at interface scale 1.
    static constexpr int kHeight = 20;

    explicit ZelvoStyledPushBTab(QWidget* parent = nullptr);
    ~ZelvoStyledPushBTab() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Handed to the style with every paint; never changed by the button.
    bool m_reserved = false;
};
