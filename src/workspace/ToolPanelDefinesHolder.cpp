/*
 * Keeps an ordered table of tool records and turns it into a palette of buttons. AddHandZoomTools
 * appends the two view tools, and CreateToolPalette copies the actions present at that moment into
 * a new palette, so tools have to be added before it runs. It then finds the hand and zoom buttons
 * again through the table and passes them to the double-click handler, which filters their events
 * and acts on the image window.
 */
#include "workspace/ToolPanelDefinesHolder.h"

#include "ui/style/StyleIcons.h"
#include "ui/widgets/ToolPalette.h"
#include "view/window/ImageWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QToolButton>

namespace Zelvo {
namespace Document {
namespace Filters {

HandZoomDblClickHandler::HandZoomDblClickHandler() = default;
HandZoomDblClickHandler::~HandZoomDblClickHandler() = default;

// The filter leaves the former pair before the new pair is stored, so at most one hand and one
// zoom button are served at a time. Either argument may be null, which leaves that tool without
// double-click handling.
void HandZoomDblClickHandler::SetButtons(QToolButton* hand, QToolButton* zoom) {
    if (m_hand)
        m_hand->removeEventFilter(this);
    if (m_zoom)
        m_zoom->removeEventFilter(this);
    m_hand = hand;
    m_zoom = zoom;
    if (m_hand)
        m_hand->installEventFilter(this);
    if (m_zoom)
        m_zoom->installEventFilter(this);
}

// Returning true consumes the double click, so the button itself does not see it. Without a window
// or an image the event takes its normal course.
bool HandZoomDblClickHandler::eventFilter(QObject* object, QEvent* event) {
    if (!m_window || !m_window->HasImage() || event->type() != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(object, event);
    if (object == m_hand) {
        m_window->Fit2Viewport(true);
        return true;
    }
    if (object == m_zoom) {
        m_window->Reset();
        return true;
    }
    return QObject::eventFilter(object, event);
}

ToolPanelDefinesHolder::ToolPanelDefinesHolder() = default;
ToolPanelDefinesHolder::~ToolPanelDefinesHolder() = default;

void ToolPanelDefinesHolder::translate(const ToolRecord& record) const {
    if (!record.action || record.action->isSeparator())
        return;
    // Records with ownContext look up both strings in m_context, the others in two fixed contexts,
    // one for the text and one for the hint.
    const char* textContext = record.ownContext ? m_context.constData() : "UndoRedo";
    const char* hintContext = record.ownContext ? m_context.constData() : "DocumentTools";
    record.action->setText(QCoreApplication::translate(textContext, record.text));
    record.action->setStatusTip(QCoreApplication::translate(hintContext, record.hint));
}

void ToolPanelDefinesHolder::AddHandZoomTools(std::uint32_t handId, std::uint32_t zoomId, const char* context,
                                              QObject* parent) {
    // One context serves the whole table: ownContext records added earlier use this one too at
    // their next translation.
    m_context = QByteArray(context ? context : "");
    // A separator goes in only after existing tools, and it takes a table place. An empty table
    // gives hand index 0 and zoom 1; with three records the separator gets 3, hand 4 and zoom 5.
    if (!m_tools.empty()) {
        ToolRecord separator;
        separator.action = new QAction(parent);
        separator.action->setSeparator(true);
        separator.ownContext = true;
        m_tools.push_back(separator);
    }
    struct BuiltIn {
        DataView::AbstractTool* owner;
        const char* icon;
        const char* text;
        const char* hint;
        std::uint32_t id;
        std::int32_t* index;
    };
    const BuiltIn builtIns[] = {
        {&m_moveTool, "tools/hand", "Hand Tool", "HandTool_HINT", handId, &m_handIndex},
        {&m_zoomTool, "tools/zoom", "Zoom Tool", "ZoomTool_HINT", zoomId, &m_zoomIndex},
    };
    for (const BuiltIn& b : builtIns) {
        ToolRecord record;
        record.owner = b.owner;
        // The style's picture, drawn again when the style changes.
        record.action = new QAction(Style::iconByPrefix(QLatin1String(b.icon), QSize()), QString(), parent);
        record.action->setCheckable(true);
        record.action->setData(b.id);
        record.text = b.text;
        record.hint = b.hint;
        record.ownContext = false;
        record.id = b.id;
        translate(record);
        *b.index = std::int32_t(m_tools.size());
        m_tools.push_back(record);
    }
}

// Searching from the back lets the latest record win when an id occurs twice.
QAction* ToolPanelDefinesHolder::FindToolAction(std::uint32_t id) const {
    for (auto it = m_tools.rbegin(); it != m_tools.rend(); ++it)
        if (it->id == id)
            return it->action;
    return nullptr;
}

DataView::AbstractTool* ToolPanelDefinesHolder::FindToolOwner(const QAction* action) const {
    for (auto it = m_tools.rbegin(); it != m_tools.rend(); ++it)
        if (it->action == action)
            return it->owner;
    return nullptr;
}

void ToolPanelDefinesHolder::CheckToolAction(int id) {
    for (const ToolRecord& record : m_tools) {
        if (!record.action)
            continue;
        // Blocked signals keep this from emitting toggled, so syncing the check marks does not
        // look like a user's choice. The former blocking state is put back afterwards.
        const bool wasBlocked = record.action->blockSignals(true);
        // An id that matches no record unchecks every tool.
        record.action->setChecked(record.id == std::uint32_t(id));
        record.action->blockSignals(wasBlocked);
    }
}

GUI::ToolPalette* ToolPanelDefinesHolder::CreateToolPalette(const char* objectName) {
    auto* palette = new GUI::ToolPalette(QString::fromLatin1(objectName), nullptr);
    for (const ToolRecord& record : m_tools)
        if (record.action)
            palette->addAction(record.action);
    QToolButton* hand = nullptr;
    QToolButton* zoom = nullptr;
    const QList<QToolButton*> buttons = palette->findChildren<QToolButton*>();
    for (QToolButton* button : buttons) {
        DataView::AbstractTool* owner = FindToolOwner(button->defaultAction());
        if (owner == &m_moveTool)
            hand = button;
        else if (owner == &m_zoomTool)
            zoom = button;
    }
    // Double clicks now work on this palette's buttons and no longer on those of one created
    // before.
    m_dblClickHandler.SetButtons(hand, zoom);
    return palette;
}

void ToolPanelDefinesHolder::RetranslateToolActions() {
    for (const ToolRecord& record : m_tools)
        translate(record);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
