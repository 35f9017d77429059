#pragma once
// A label that reports the release of any mouse button over it as a click.

#include <QLabel>

namespace Zelvo {
namespace GUI {

class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);
    ~ClickableLabel() override;

signals:
    void clicked();

protected:
    // Emits clicked() for every button; the event goes no further.
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace GUI
} // namespace Zelvo
