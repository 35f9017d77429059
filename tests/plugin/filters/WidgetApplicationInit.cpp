// The filters in the image window are widgets: the application object is a
// QApplication from the start.

#include "support/WidgetApplication.h"

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TestSupport::WidgetApplicationEnvironment);
}
