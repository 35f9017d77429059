#pragma once
// The logging category of the preset panels and dialogs,
// "lib.cmp.panels.presets": queued previews, batches, boxes not shown.

#include <QLoggingCategory>

namespace Zelvo {
namespace XmlTools {

const QLoggingCategory& lcPresets();

} // namespace XmlTools
} // namespace Zelvo
