/*
 * Builds the pop-up menus as plain lists of items, without showing them or acting on their
 * commands. The number of loaded spectra is the only state that matters: it decides which items
 * are enabled, so a menu has to be built anew when that number changes.
 */
#include "commandmenus.h"

#include <algorithm>
#include <array>

namespace orven::mainwindow {
namespace {

// The position gives the command: entry 0 is 1050 and entry 8 is 1058, so the order must not
// change and the length must match LastApplyToAll.
constexpr std::array<const char *, 9> ApplyToAllTexts = {
    "calibration", "limits and grid", "background properties", "correction",    "normalization",
    "base line",   "fitting",         "view properties",       "all properties"};
constexpr const char *ApplyToAllText = "Apply to all spectra";
constexpr int MenuLeft = 20, MenuUp = 5;

MenuItem item(int command, const char *text, bool enabled = true) {
    MenuItem m;
    m.command = command;
    m.text = text;
    m.enabled = enabled;
    return m;
}

MenuItem separator() {
    MenuItem m;
    m.separator = true;
    return m;
}

// Only the items inside are grayed; the entry that opens them is not.
MenuItem applyToAllMenu(int count) {
    MenuItem m;
    m.text = ApplyToAllText;
    m.submenu = ApplyToAllItems(count);
    return m;
}

} // namespace

std::vector<MenuItem> ApplyToAllItems(int count) {
    std::vector<MenuItem> items;
    for (size_t k = 0; k < ApplyToAllTexts.size(); ++k)
        items.push_back(
            item(id::FirstApplyToAll + static_cast<int>(k), ApplyToAllTexts[k], count >= 2));
    return items;
}

std::vector<MenuItem> ProjectMenu(int count) {
    return {item(id::LoadProject, "Load project..."),
            item(id::SaveProject, "Save project as...", count > 0),
            separator(),
            item(id::MakeOutputFile, "Make output file...", count > 0),
            separator(),
            applyToAllMenu(count),
            separator(),
            item(id::About, "About...")};
}

std::vector<MenuItem> RightButtonMenu(int count) {
    return {applyToAllMenu(count)};
}

ScreenPoint RightButtonMenuPoint(int x, int y) {
    // A click at (100, 50) gives (80, 45), one at (12, 3) gives (0, 0).
    return {std::max(0, x - MenuLeft), std::max(0, y - MenuUp)};
}

} // namespace orven::mainwindow
