#pragma once
// Two places where the main window hands itself out at the end of its
// construction; neither does anything in this product.

class QMainWindow;

namespace Zelvo {
namespace GUI {

void onMainWindowCreated1(QMainWindow* window);
void onMainWindowCreated2(QMainWindow* window);

} // namespace GUI
} // namespace Zelvo
