#include "gui/presets/PresetsDialog.h"

namespace Zelvo {
namespace XmlTools {

bool PresetsDialog::runListDialog(PresetsDialogUI&) {
    return false;
}

} // namespace XmlTools
} // namespace Zelvo
