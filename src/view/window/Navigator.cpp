#include "view/window/Navigator.h"

#include "view/viewport/FastViewport.h"

namespace Zelvo {
namespace DataView {

Navigator::Navigator(QWidget* parent) : QFrame(parent), m_viewport(new GPU::FastViewport(nullptr)) {
    m_viewport->setObjectName(QStringLiteral("NavigatorViewport"));
}

Navigator::~Navigator() { delete m_viewport; }

} // namespace DataView
} // namespace Zelvo
