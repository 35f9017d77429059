#pragma once
// The square between an image window's two scroll bars.

#include <QWidget>

namespace Zelvo {
namespace DataView {

class ScrollBarsJoint : public QWidget {
    Q_OBJECT

public:
    explicit ScrollBarsJoint(QWidget* parent = nullptr);
    ~ScrollBarsJoint() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace DataView
} // namespace Zelvo
