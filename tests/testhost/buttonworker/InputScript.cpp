#include "InputScript.h"

#include "gui/PluginUI.h"
#include "gui/widgets/ToolPalette.h"
#include "view/opengl/GPUWidget.h"
#include "view/tools/MoveTool.h"
#include "view/tools/ZoomTool.h"
#include "view/window/ImageWindow.h"

#include <QAction>
#include <QApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

namespace InputScript {

namespace {

bool toInt(const std::string& text, int& out) {
    bool ok = false;
    out = QString::fromStdString(text).toInt(&ok);
    return ok;
}

bool toButton(const std::string& text, Qt::MouseButton& out) {
    if (text == "left")
        out = Qt::LeftButton;
    else if (text == "right")
        out = Qt::RightButton;
    else
        return false;
    return true;
}

bool toModifiers(const std::string& text, Qt::KeyboardModifiers& out) {
    out = Qt::NoModifier;
    for (const QString& part : QString::fromStdString(text).split(QLatin1Char('+'))) {
        if (part == QLatin1String("shift"))
            out |= Qt::ShiftModifier;
        else if (part == QLatin1String("ctrl"))
            out |= Qt::ControlModifier;
        else if (part == QLatin1String("alt"))
            out |= Qt::AltModifier;
        else if (part == QLatin1String("meta"))
            out |= Qt::MetaModifier;
        else
            return false;
    }
    return true;
}

bool toKey(const std::string& text, int& out) {
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    bool ok = false;
    out = keys.keyToValue(("Key_" + text).c_str(), &ok);
    return ok;
}

// Keeps a tool of the worker's own for a window whose filter has no tool
// palette; it leaves the window when it goes, while the window still exists.
class OwnTool : public QObject {
public:
    OwnTool(QObject* parent, Zelvo::DataView::ImageWindow* window, std::unique_ptr<Zelvo::DataView::AbstractTool> tool)
        : QObject(parent), m_window(window), m_tool(std::move(tool)) {}
    ~OwnTool() override {
        if (m_window && m_window->GetTool() == m_tool.get())
            m_window->SetTool(nullptr);
    }
    Zelvo::DataView::AbstractTool* tool() const { return m_tool.get(); }

private:
    QPointer<Zelvo::DataView::ImageWindow> m_window;
    std::unique_ptr<Zelvo::DataView::AbstractTool> m_tool;
};

bool chooseTool(PluginUI& ui, Zelvo::DataView::ImageWindow& window, const std::string& name, std::string& error) {
    // The ids of the filters' hand and zoom actions.
    const int id = name == "hand" ? 1 : 2;
    for (Zelvo::GUI::ToolPalette* palette : ui.findChildren<Zelvo::GUI::ToolPalette*>()) {
        if (!palette->isVisible())
            continue;
        for (QAction* action : palette->actions()) {
            if (!action->isCheckable() || action->data().toInt() != id)
                continue;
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
    std::unique_ptr<Zelvo::DataView::AbstractTool> tool;
    if (id == 1)
        tool = std::make_unique<Zelvo::DataView::MoveTool>();
    else
        tool = std::make_unique<Zelvo::DataView::ZoomTool>();
    auto* own = new OwnTool(&ui, &window, std::move(tool));
    window.SetTool(own->tool());
    return true;
}

} // namespace

bool isInputCommand(const std::string& word) {
    return word == "tool" || word == "press" || word == "move" || word == "release" || word == "wheel" ||
           word == "key";
}

bool parse(const std::vector<std::string>& t, Command& c, std::string& error) {
    const std::string& word = t.empty() ? std::string() : t[0];
    c = Command();
    int x = 0, y = 0;
    if (word == "tool") {
        c.kind = Kind::Tool;
        if (t.size() != 2 || (t[1] != "hand" && t[1] != "zoom")) {
            error = "tool needs hand or zoom";
            return false;
        }
        c.tool = t[1];
        return true;
    }
    if (word == "press" || word == "release") {
        c.kind = word == "press" ? Kind::Press : Kind::Release;
        if (t.size() < 4 || t.size() > 5 || !toInt(t[1], x) || !toInt(t[2], y) || !toButton(t[3], c.button) ||
            (t.size() == 5 && !toModifiers(t[4], c.modifiers))) {
            error = word + " needs X Y left|right [MODS]";
            return false;
        }
        c.pos = QPoint(x, y);
        return true;
    }
    if (word == "move") {
        c.kind = Kind::Move;
        if (t.size() != 3 || !toInt(t[1], x) || !toInt(t[2], y)) {
            error = "move needs X Y";
            return false;
        }
        c.pos = QPoint(x, y);
        return true;
    }
    if (word == "wheel") {
        c.kind = Kind::Wheel;
        if (t.size() < 4 || t.size() > 5 || !toInt(t[1], x) || !toInt(t[2], y) || !toInt(t[3], c.delta) ||
            (t.size() == 5 && !toModifiers(t[4], c.modifiers))) {
            error = "wheel needs X Y DELTA [MODS]";
            return false;
        }
        c.pos = QPoint(x, y);
        return true;
    }
    if (word == "key") {
        c.kind = Kind::Key;
        if (t.size() != 3 || !toKey(t[1], c.key) || (t[2] != "press" && t[2] != "release")) {
            error = "key needs a Qt key name without Key_ and press or release";
            return false;
        }
        c.press = t[2] == "press";
        return true;
    }
    error = "no input command '" + word + "'";
    return false;
}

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
        m_held &= ~Qt::MouseButtons(c.button);
        m_modifiers = c.modifiers;
        break;
    case Kind::Wheel: {
        QWheelEvent wheel(QPointF(c.pos), QPointF(widget->mapToGlobal(c.pos)), QPoint(), QPoint(0, c.delta),
                          m_held, c.modifiers, Qt::NoScrollPhase, false);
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

} // namespace InputScript
