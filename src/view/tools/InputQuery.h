#pragma once
// Where the image window asks for the pointer position, the mouse buttons
// and the keyboard modifiers held now (outside of an event that carries
// them). One object answers for the whole process; tests install their own
// to play a pointer and keys the window never saw as events.

#include <QPoint>
#include <Qt>

namespace Zelvo {
namespace DataView {

class InputQuery {
public:
    virtual ~InputQuery();

    // Global pointer position.
    virtual QPoint CursorPos() = 0;
    virtual Qt::MouseButtons MouseButtons() = 0;
    virtual Qt::KeyboardModifiers KeyboardModifiers() = 0;

    // The installed query; the system's (QCursor::pos, the application's
    // buttons, QGuiApplication::queryKeyboardModifiers) unless one is
    // installed.
    static InputQuery& Current();
    // Not owned; null goes back to the system's.
    static void Install(InputQuery* query);
};

} // namespace DataView
} // namespace Zelvo
