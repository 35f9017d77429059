#pragma once
// The kit's text font: Roboto from the system, or else from the resources
// (":/fonts/Roboto-Regular.ttf"), which are added to the application's fonts
// once at most; Verdana when neither has it.

#include <QFont>

// Interface thread only.
QFont getRobotoFont();
