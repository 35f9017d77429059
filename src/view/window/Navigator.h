#pragma once
// The navigator panel an image window links to. For now it is the link only:
// it has its own viewport (without a GPU widget, so it shows nothing), knows
// the multi viewport of the window it follows and can hide its caption;
// thumbnail, frame and zoom controls are still to come.

#include <QFrame>

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

class MultiViewport;

class Navigator : public QFrame {
    Q_OBJECT

public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    void SetCaptionVisible(bool visible) { m_captionVisible = visible; }
    bool IsCaptionVisible() const { return m_captionVisible; }
    // Links the navigator to a window's view model; null unlinks.
    void SetMultiViewport(MultiViewport* multiViewport) { m_multiViewport = multiViewport; }
    MultiViewport* GetMultiViewport() const { return m_multiViewport; }
    GPU::FastViewport* GetViewport() const { return m_viewport; }

private:
    GPU::FastViewport* m_viewport;
    MultiViewport* m_multiViewport = nullptr;
    bool m_captionVisible = true;
};

} // namespace DataView
} // namespace Zelvo
