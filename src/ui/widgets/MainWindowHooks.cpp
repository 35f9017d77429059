/*
 * Takes the main window at two points and leaves it untouched.
 */
#include "ui/widgets/MainWindowHooks.h"

namespace Zelvo {
namespace GUI {

void onMainWindowCreated1(QMainWindow* window) {
    (void)window;
}

void onMainWindowCreated2(QMainWindow* window) {
    (void)window;
}

} // namespace GUI
} // namespace Zelvo
