#pragma once
// The guide tool: new guidelines dragged out of a ruler. For now it keeps
// only its flags and whether a drag runs (which nothing starts yet, since
// the rulers are hidden), and offers the change hook a document overrides
// to record an undo step.

#include "view/window/ToolInterfaces.h"

#include <QObject>
#include <QString>

namespace Zelvo {
namespace DataView {

class GuideTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    explicit GuideTool(int flags, QObject* parent = nullptr);
    ~GuideTool() override;

    int flags() const { return m_flags; }
    bool dragging() const { return m_dragging; }
    void BeginDrag() { m_dragging = true; }
    void CancelDrag() { m_dragging = false; }

    void UpdateCursor(int mode) override;
    // Called when the user has changed the guidelines; stepName names the change.
    virtual void OnGuidelinesChanged(const QString& stepName);

private:
    int m_flags;
    bool m_dragging = false;
};

} // namespace DataView
} // namespace Zelvo
