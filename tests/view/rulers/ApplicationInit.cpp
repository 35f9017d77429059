// The rulers' tests hold widget tests: the application object is a
// QApplication from the start.

#include "support/WidgetApplication.h"

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TestSupport::WidgetApplicationEnvironment);
}
