/*
 * Paints a tool button as icon, menu arrow and text, with no panel behind the icon, and passes
 * other controls to the application style. The parts are drawn in that order, each from the same
 * option, and go through proxy() so that a style wrapped around this one can replace single steps.
 */
#include "ui/widgets/ZelvoToolButtonStyle.h"

#include <QApplication>
#include <QStyleOption>

#include <algorithm>

ZelvoToolButtonStyle::ZelvoToolButtonStyle() = default;

ZelvoToolButtonStyle::~ZelvoToolButtonStyle() = default;

void ZelvoToolButtonStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
    // The cast gives null for an option of another type, so both the control and its option have
    // to match.
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (control != CC_ToolButton || !tool) {
        // Never this object again: the application style may be this one
        // only by mistake, and a loop would never end.
        QStyle* application = QApplication::style();
        if (application && application != this)
            application->drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect button = subControlRect(CC_ToolButton, tool, SC_ToolButton, widget);
    const QRect menu = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);
    const State state = tool->state;

    if (tool->subControls & SC_ToolButton) {
        // Limits each side to the button: a 32 x 32 icon in a 24 x 40 button is requested as 24 x
        // 32.
        const QSize size(std::min(button.width(), tool->iconSize.width()),
                         std::min(button.height(), tool->iconSize.height()));
        QIcon::Mode mode = QIcon::Normal;
        if (!(state & State_Enabled))
            mode = QIcon::Disabled;
        else if ((state & State_AutoRaise) && (state & State_MouseOver))
            mode = QIcon::Active;
        // A button held down shows the same picture as a checked one.
        const QIcon::State on = (state & (State_Sunken | State_On)) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = tool->icon.pixmap(size, mode, on);
        proxy()->drawItemPixmap(painter, button, Qt::AlignCenter, pixmap);
    }

    if (tool->subControls & SC_ToolButtonMenu) {
        // The menu part gets its own option, so it can look pressed without changing the state
        // used for the icon.
        QStyleOption arrow;
        arrow.rect = menu;
        arrow.palette = tool->palette;
        arrow.state = state;
        if ((state & State_AutoRaise) && !(state & (State_Enabled | State_MouseOver)))
            arrow.state &= ~State_Raised;
        if (tool->activeSubControls & SC_ToolButtonMenu)
            arrow.state |= State_Sunken;
        // The panel behind the arrow depends on the state; the arrow itself is drawn either way.
        if (arrow.state & (State_Sunken | State_On | State_Raised))
            proxy()->drawPrimitive(PE_IndicatorButtonDropDown, &arrow, painter, widget);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }

    // Centred in the same rectangle as the icon, so a button with both shows the text over the
    // picture.
    if (!tool->text.isEmpty())
        proxy()->drawItemText(painter, button, Qt::AlignCenter, tool->palette, state & State_Enabled, tool->text,
                     QPalette::ButtonText);
}
