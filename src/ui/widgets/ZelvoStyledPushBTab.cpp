/*
 * Leaves the switching to Qt's auto-exclusive buttons and hands the painting to the style, which
 * has to know CE_PushButtonTab. The palette is set explicitly, so event() renews it when the style
 * changes.
 */
#include "ui/widgets/ZelvoStyledPushBTab.h"

#include "ui/style/StyleOptions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>

ZelvoStyledPushBTab::ZelvoStyledPushBTab(QWidget* parent) : QPushButton(parent) {
    setAutoFillBackground(true);
    setPalette(QGuiApplication::palette());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setAutoExclusive(true);
    setFlat(true);
}

ZelvoStyledPushBTab::~ZelvoStyledPushBTab() = default;

bool ZelvoStyledPushBTab::event(QEvent* event) {
    // A new style brings its palette: the tab follows the application's.
    if (event->type() == QEvent::StyleChange)
        setPalette(QGuiApplication::palette());
    return QPushButton::event(event);
}

void ZelvoStyledPushBTab::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    Zelvo::Style::PushButtonTabOption option;
    // initFrom copies only general widget state; the text and the checked flag have to be added by
    // hand.
    option.initFrom(this);
    option.reserved = m_reserved;
    option.checked = isChecked();
    option.enabled = isEnabled();
    option.text = text();
    QPainter painter(this);
    style()->drawControl(Zelvo::Style::toQt(Zelvo::Style::CE_PushButtonTab), &option, &painter, this);
}
