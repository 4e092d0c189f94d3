// The pop-up menus of the main window besides the spectrum menu: the project menu, the
// "Apply to all spectra" items and the right-button pop-up that holds them, with their commands.
#pragma once

#include "mainview.h"

#include <vector>

namespace orven::mainwindow {

namespace id {
enum MenuCommand : int {
    MakeOutputFile = 1022,
    LoadProject = 1023,
    SaveProject = 1024,
    About = 1025,
    FirstApplyToAll = 1050, ///< "calibration"
    LastApplyToAll = 1058,  ///< "all properties"
};
} // namespace id

/// The nine "Apply to all spectra" items, 1050 … 1058; grayed while fewer than two spectra are
/// loaded.
std::vector<MenuItem> ApplyToAllItems(int count);

/// "Load project...", "Save project as..." and "Make output file..." (both grayed without a
/// spectrum), the "Apply to all spectra" sub-menu, "About...".
std::vector<MenuItem> ProjectMenu(int count);

/// The right-button pop-up: its one item opens the "Apply to all spectra" sub-menu.
std::vector<MenuItem> RightButtonMenu(int count);

/// Where the right-button pop-up opens for a click at (x, y) on the screen: 20 pixels left of it
/// and 5 above, never beyond the screen's top or left edge.
struct ScreenPoint {
    int x = 0, y = 0;
    bool operator==(const ScreenPoint &) const = default;
};
ScreenPoint RightButtonMenuPoint(int x, int y);

} // namespace orven::mainwindow
