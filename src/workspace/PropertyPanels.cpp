#include "workspace/PropertyPanels.h"

#include "document/PanelMakers.h"

#include <mutex>

namespace Zelvo {
namespace Document {

void RegisterPropertyPanels() {
    static std::once_flag once;
    std::call_once(once, [] {
        // One line per panel: RegisterPanelMaker(PanelKind::k…, &make…);
    });
}

} // namespace Document
} // namespace Zelvo
