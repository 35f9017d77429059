#pragma once
// The preview-rectangle tool of the prepress and tone filters: the rectangle
// of the image their quick preview covers, with the rendered preview inside.
// Flag 1 makes it work on the window's slave viewport (the source view).
//
// For now it keeps what it is given and draws nothing; a move by the user is
// played through UserMovedRect, the only way effectRectChanged is emitted: a
// rectangle the filter sets itself is never echoed back.

#include "pixel/PixelPlane.h"
#include "pixel/base/Rect.h"
#include "view/window/ToolInterfaces.h"

#include <QObject>
#include <QRect>

namespace Zelvo {
namespace DataView {

class PreviewRectTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    explicit PreviewRectTool(int flags, QObject* parent = nullptr);
    ~PreviewRectTool() override;

    int flags() const { return m_flags; }
    // Left, top, right, bottom; right and bottom exclusive.
    const IRect& GetEffectRect() const { return m_rect; }
    bool IsEnabled() const { return m_enabled; }
    const DataStorage::PixelPlane& GetPreviewImage() const { return m_preview; }
    // How often the frame around the rectangle was rebuilt.
    int frameBuilds() const { return m_frameBuilds; }

    // Shows the rectangle and rebuilds its frame; emits nothing.
    void SetEffectRect(const IRect& rect, bool update);
    // The rendered preview inside the rectangle; an empty plane clears it.
    void SetPreviewImage(const DataStorage::PixelPlane& plane);
    // Disabling with reset clears the rectangle and the preview.
    void SetEnabled(bool enable, bool reset);

    // The user has moved or resized the rectangle to an inclusive one.
    void UserMovedRect(const QRect& inclusive);

    // Flag 1: the slave viewport, else the master.
    unsigned ViewportMask() override { return (m_flags & 1) ? 2u : 1u; }
    void UpdateCursor(int mode) override;

signals:
    // The new rectangle, inclusive.
    void effectRectChanged(const QRect& rect);

private:
    int m_flags;
    IRect m_rect;
    bool m_enabled = true;
    DataStorage::PixelPlane m_preview;
    int m_frameBuilds = 0;
};

} // namespace DataView
} // namespace Zelvo
