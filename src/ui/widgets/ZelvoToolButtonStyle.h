#pragma once
// A style for tool buttons that draws no button panel: only the icon (in
// the state of the button), the menu arrow and the text. Every other
// complex control is drawn by the application's style.

#include <QCommonStyle>

class ZelvoToolButtonStyle : public QCommonStyle {
    Q_OBJECT

public:
    ZelvoToolButtonStyle();
    ~ZelvoToolButtonStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
