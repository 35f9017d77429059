/*
 * Answers with the live Qt state until another query is installed.
 */
#include "view/tools/InputQuery.h"

#include <QCursor>
#include <QGuiApplication>

namespace Zelvo {
namespace DataView {

namespace {

class SystemInputQuery final : public InputQuery {
public:
    QPoint CursorPos() override { return QCursor::pos(); }
    Qt::MouseButtons MouseButtons() override { return QGuiApplication::mouseButtons(); }
    // Asks the system for the keys held now, not for the state at the last event.
    Qt::KeyboardModifiers KeyboardModifiers() override { return QGuiApplication::queryKeyboardModifiers(); }
};

SystemInputQuery g_system;
InputQuery* g_current = nullptr;

} // namespace

InputQuery::~InputQuery() = default;

InputQuery& InputQuery::Current() { return g_current ? *g_current : g_system; }

// Only the pointer is kept, so install null before destroying the query.
void InputQuery::Install(InputQuery* query) { g_current = query; }

} // namespace DataView
} // namespace Zelvo
