/*
 * Plays parsed input commands on one image window and installs the view tool that later mouse
 * input acts on. A tool command looks for a shown palette action first, and otherwise hands the
 * window a tool that lives as a child of the UI. Held buttons and the last modifiers stay in the
 * player between calls, so a press, its moves and its release have to go through the same player
 * in that order.
 */
#include "InputPlayer.h"

#include "plugin/PluginUI.h"
#include "ui/widgets/ToolPalette.h"
#include "view/opengl/GPUWidget.h"
#include "view/tools/MoveTool.h"
#include "view/tools/ZoomTool.h"
#include "view/window/ImageWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

namespace InputScript {

namespace {

// Keeps a tool of the worker's own for a window whose filter has no tool
// palette; it leaves the window when it goes, while the window still exists.
class OwnTool : public QObject {
public:
    OwnTool(QObject* parent, Zelvo::DataView::ImageWindow* window, std::unique_ptr<Zelvo::DataView::AbstractTool> tool)
        : QObject(parent), m_window(window), m_tool(std::move(tool)) {}
    ~OwnTool() override {
        // Another tool may have replaced this one since, and then the window keeps it. The members
        // go only after this body, so the window lets go of the tool before it is destroyed.
        if (m_window && m_window->GetTool() == m_tool.get())
            m_window->SetTool(nullptr);
    }
    Zelvo::DataView::AbstractTool* tool() const { return m_tool.get(); }

private:
    // Becomes null when the window is destroyed first, which the destructor relies on.
    QPointer<Zelvo::DataView::ImageWindow> m_window;
    std::unique_ptr<Zelvo::DataView::AbstractTool> m_tool;
};

bool chooseTool(PluginUI& ui, Zelvo::DataView::ImageWindow& window, const std::string& name, std::string& error) {
    // The ids of the filters' hand, zoom and preview actions.
    const int id = name == "hand" ? 1 : name == "zoom" ? 2 : 3;
    for (Zelvo::GUI::ToolPalette* palette : ui.findChildren<Zelvo::GUI::ToolPalette*>()) {
        if (!palette->isVisible())
            continue;
        for (QAction* action : palette->actions()) {
            // Data that is not a number converts to 0, which matches none of the ids 1 to 3.
            if (!action->isCheckable() || action->data().toInt() != id)
                continue;
            // Triggering a checked action could switch it off, so a tool already chosen is left
            // alone.
            if (!action->isChecked())
                action->trigger();
            QCoreApplication::processEvents();
            if (!window.GetTool()) {
                error = "the palette's " + name + " tool did not reach the window";
                return false;
            }
            return true;
        }
    }
    if (id == 3) {
        error = "no shown palette offers the preview tool";
        return false;
    }
    std::unique_ptr<Zelvo::DataView::AbstractTool> tool;
    if (id == 1)
        tool = std::make_unique<Zelvo::DataView::MoveTool>();
    else
        tool = std::make_unique<Zelvo::DataView::ZoomTool>();
    // Parented to the UI, the holder keeps the tool alive after this function returns, as the
    // window gets just the raw pointer.
    auto* own = new OwnTool(&ui, &window, std::move(tool));
    window.SetTool(own->tool());
    return true;
}

} // namespace

bool Player::play(PluginUI& ui, Zelvo::DataView::ImageWindow& window, const Command& c, std::string& error) {
    Zelvo::GPU::GPUWidget* widget = window.GetGPUWidget();
    QWindow* handle = widget ? widget->windowHandle() : nullptr;
    if (!handle) {
        error = "the image window has no shown GPU widget";
        return false;
    }
    switch (c.kind) {
    case Kind::Tool:
        return chooseTool(ui, window, c.tool, error);
    case Kind::Press:
        // Move commands carry no modifiers, so the press leaves its own here for them.
        m_modifiers = c.modifiers;
        QTest::mousePress(handle, c.button, c.modifiers, c.pos);
        m_held |= c.button;
        break;
    case Kind::Move:
        // The buttons QTest last pressed stay in the move, with the press's modifiers.
        qt_handleMouseEvent(handle, c.pos, handle->mapToGlobal(c.pos), QTestPrivate::qtestMouseButtons,
                            Qt::NoButton, QEvent::MouseMove, m_modifiers, ++QTest::lastMouseTimestamp);
        QCoreApplication::processEvents();
        break;
    case Kind::Release:
        QTest::mouseRelease(handle, c.button, c.modifiers, c.pos);
        // Clears this button alone: with left and right held, releasing left leaves right held.
        m_held &= ~Qt::MouseButtons(c.button);
        m_modifiers = c.modifiers;
        break;
    case Kind::Wheel: {
        // The turn goes in as the vertical angle delta with an empty pixel delta, and the held
        // buttons go along, so a wheel turn in mid-drag still reports them.
        QWheelEvent wheel(QPointF(c.pos), QPointF(widget->mapToGlobal(c.pos)), QPoint(), QPoint(0, c.delta),
                          m_held, c.modifiers, Qt::NoScrollPhase, false);
        // Delivery is synchronous, so the event can live on the stack.
        QApplication::sendEvent(widget, &wheel);
        QCoreApplication::processEvents();
        break;
    }
    case Kind::Key:
        if (c.press)
            QTest::keyPress(widget, Qt::Key(c.key));
        else
            QTest::keyRelease(widget, Qt::Key(c.key));
        QCoreApplication::processEvents();
        break;
    }
    return true;
}

Player& player() {
    static Player one;
    return one;
}

void writeWidgetRect(PluginUI& ui, Zelvo::DataView::ImageWindow& window, const std::string& path) {
    QFile file(QString::fromStdString(path));
    Zelvo::GPU::GPUWidget* widget = window.GetGPUWidget();
    // The widget is tested first, so without one no file is created.
    if (!widget || !file.open(QIODevice::WriteOnly))
        return;
    // A 300 by 200 widget at (10, 20) gives "gpu 10 20 310 220", with right and bottom exclusive.
    const QPoint at = widget->mapTo(&ui, QPoint(0, 0));
    file.write("gpu " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) + ' ' +
               QByteArray::number(at.x() + widget->width()) + ' ' + QByteArray::number(at.y() + widget->height()) +
               '\n');
}

} // namespace InputScript
