#include "gui/widgets/ToolPalette.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace Zelvo {
namespace GUI {

ToolPalette::ToolPalette(const QString& objectName, QWidget* parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)) {
    setObjectName(objectName);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
}

ToolPalette::~ToolPalette() = default;

void ToolPalette::addAction(QAction* action) {
    QWidget::addAction(action);
    if (action->isSeparator()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        m_layout->addWidget(line);
        return;
    }
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    m_layout->addWidget(button);
}

} // namespace GUI
} // namespace Zelvo
