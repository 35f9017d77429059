#pragma once
// A filter's tool palette: one tool button per action, in the order the
// actions were added. The docking palette with menus and saved state takes
// its place behind the same class.

#include <QWidget>

class QAction;
class QHBoxLayout;

namespace Zelvo {
namespace GUI {

class ToolPalette : public QWidget {
    Q_OBJECT

public:
    ToolPalette(const QString& objectName, QWidget* parent);
    ~ToolPalette() override;

    // Appends a button whose default action is action (a separator action
    // gets a separator line).
    void addAction(QAction* action);

private:
    QHBoxLayout* m_layout;
};

} // namespace GUI
} // namespace Zelvo
