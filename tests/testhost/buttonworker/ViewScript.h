#pragma once
// The test worker's view script (VEXLOR_TEST_VIEW=FILE): one command a
// line, each played on the image window once its view has settled.
//
//   split M D     the split mode (0 single, 1 tabbed, 2 joined, 3 side by
//                 side) and direction (0 left and right, 1 top and bottom)
//   swap B        the two sides swapped (1) or not (0)
//   tab I         the tab shown in tabbed mode (0 After, 1 Before), with
//                 notification
//   divider P     the split position, 0 to 1
//   zoom Z        the zoom, above 0
//   pivot X Y     the image point at the centre of the view
//   grab NAME     the window as the display shows it, written to the
//                 VEXLOR_TEST_GRAB file with ".NAME" before its extension,
//                 and NAME.txt beside it: one line per visible viewport and
//                 split line, "master L T R B", "slave L T R B" and
//                 "line L T R B" in grab pixels, right and bottom exclusive
//                 (and "navigator L T R B", NavScript.h; in modes 2 and 3
//                 "preview L T R B", the pixels the shown preview
//                 rectangle's outline runs through, right and bottom
//                 inclusive); NAME-gpu.txt the
//                 GPU widget's "gpu L T R B" alike
//   basket FROM TO INDEX   a real drag of colour INDEX (0 red .. 6 grey)
//                 from the colour basket named FROM to the one named TO
//                 (mode 3's "basket1" .. "basket3"), by the mouse
//   click NAME    a left click with the mouse on the window's visible
//                 button of that object name (the top bar's "btnRun",
//                 "btnTopbarMini" …); the button must be enabled
//   splitctl B    the split control beside the view, by the mouse: B one
//                 of tabs, vert1, vert2, hor1, hor2 (opens the control's
//                 mode menu and clicks that mode there) or swap
//   navclick, navdrag, navedit   the navigator's commands (NavScript.h)
//   tool, press, move, release, wheel, key   input (InputScript.h)
//
// Blank lines are skipped; tokens are separated by blanks. Anything else is
// a bad line: parsing stops with a message naming the line.

#include "InputScript.h"
#include "NavScript.h"

#include <string>
#include <vector>

namespace ViewScript {

enum class Kind { Split, Swap, Tab, Divider, Zoom, Pivot, Grab, Basket, Click, SplitControl, Nav, Input };

struct Command {
    Kind kind = Kind::Split;
    int line = 0;           // 1-based line of the script
    int first = 0;          // split: mode; swap: 0 or 1; tab: index; basket: colour;
                            // splitctl: 0 tabs, 1 vert1, 2 vert2, 3 hor1, 4 hor2, 9 swap
    int second = 0;         // split: direction
    double x = 0.0;         // divider: position; zoom: zoom; pivot: x
    double y = 0.0;         // pivot: y
    std::string name;       // grab: the name; basket: the basket dragged from; click: the button
    std::string to;         // basket: the basket dropped on
    NavScript::Command nav; // nav: the navigator command
    InputScript::Command input; // input: the input command
};

// A script longer than this many bytes is refused as a whole.
constexpr std::size_t kMaxScriptBytes = 64 * 1024;

// The commands of a script text; false with error set at the first bad line
// ("line 3: zoom needs a number above 0: 'zoom -1'").
bool parse(const std::string& text, std::vector<Command>& commands, std::string& error);

// Reads and parses the file; false with error set when it cannot be read,
// is too large or has a bad line.
bool load(const std::string& path, std::vector<Command>& commands, std::string& error);

// The grab file of a named grab: grabPath with ".NAME" inserted before its
// extension ("/t/grab.png", "a" -> "/t/grab.a.png"; no extension: appended).
std::string grabFile(const std::string& grabPath, const std::string& name);
// The geometry file of a named grab: NAME.txt in the folder of grabPath.
std::string geometryFile(const std::string& grabPath, const std::string& name);

} // namespace ViewScript
