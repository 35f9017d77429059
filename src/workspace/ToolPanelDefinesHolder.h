#pragma once
// The tool actions of a filter: the image window's hand and zoom tools and
// the filter's own tools, in palette order, with the palette built from them
// and the double-click handler on its hand and zoom buttons.

#include "view/tools/MoveTool.h"
#include "view/tools/ZoomTool.h"
#include "view/window/ImageWindow.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <cstdint>
#include <vector>

class QAction;

namespace Zelvo {
namespace GUI {
class ToolPalette;
}

namespace Document {
namespace Filters {

// Double click on the hand button fits the image to the viewport, on the
// zoom button resets the zoom; only with an image window that shows an image.
class HandZoomDblClickHandler : public QObject {
    Q_OBJECT

public:
    HandZoomDblClickHandler();
    ~HandZoomDblClickHandler() override;

    void SetImageWindow(DataView::ImageWindow* window) { m_window = window; }
    // Moves the handler from the previous buttons to these (either may be null).
    void SetButtons(QToolButton* hand, QToolButton* zoom);
    QToolButton* handButton() const { return m_hand; }
    QToolButton* zoomButton() const { return m_zoom; }

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QPointer<DataView::ImageWindow> m_window;
    QPointer<QToolButton> m_hand;
    QPointer<QToolButton> m_zoom;
};

class ToolPanelDefinesHolder {
public:
    struct ToolRecord {
        DataView::AbstractTool* owner = nullptr;  // handles the tool; none for a separator
        QAction* action = nullptr;
        const char* text = "";
        const char* hint = "";
        bool ownContext = false;   // translate in the holder's context
        std::uint32_t id = 0;
    };

    ToolPanelDefinesHolder();
    ~ToolPanelDefinesHolder();
    ToolPanelDefinesHolder(const ToolPanelDefinesHolder&) = delete;
    ToolPanelDefinesHolder& operator=(const ToolPanelDefinesHolder&) = delete;

    // A separator when tools are already listed, then the hand and zoom tools.
    void AddHandZoomTools(std::uint32_t handId, std::uint32_t zoomId, const char* context, QObject* parent);
    // The action of the last record with that id; null when none has it.
    QAction* FindToolAction(std::uint32_t id) const;
    // The owner of the last record holding the action; null when none does.
    DataView::AbstractTool* FindToolOwner(const QAction* action) const;
    // Checks the action of that id and unchecks the others, signals blocked.
    void CheckToolAction(int id);
    // A new palette (owned by the caller) with every action in order.
    GUI::ToolPalette* CreateToolPalette(const char* objectName);
    void RetranslateToolActions();

    std::vector<ToolRecord>& tools() { return m_tools; }
    const std::vector<ToolRecord>& tools() const { return m_tools; }
    HandZoomDblClickHandler& dblClickHandler() { return m_dblClickHandler; }

protected:
    void translate(const ToolRecord& record) const;

    DataView::MoveTool m_moveTool;
    DataView::ZoomTool m_zoomTool;
    std::vector<ToolRecord> m_tools;
    HandZoomDblClickHandler m_dblClickHandler;
    QByteArray m_context;
    std::int32_t m_handIndex = -1;
    std::int32_t m_zoomIndex = -1;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
