/*
 * Hands out one shared logging category, built at the first call.
 */
#include "ui/presets/PresetsLogging.h"

namespace Zelvo {
namespace XmlTools {

const QLoggingCategory& lcPresets() {
    static const QLoggingCategory category("lib.cmp.panels.presets");
    return category;
}

} // namespace XmlTools
} // namespace Zelvo
