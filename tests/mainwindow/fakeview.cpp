/*
 * Stores what the rules write to controls, menus and the graph window in plain records and lists
 * that a test reads back. Writing to a control creates its record, while the const getters give a
 * default for an unknown id and leave the map as it was. Menus return at once with the choice the
 * test stored beforehand.
 */
#include "fakeview.h"

namespace mw_test {

bool FakeView::enabled(int id) const {
    auto it = controls.find(id);
    return it == controls.end() || it->second.enabled;
}

std::string FakeView::text(int id) const {
    auto it = controls.find(id);
    return it == controls.end() ? std::string() : it->second.text;
}

void FakeView::setText(int id, const std::string &text) {
    Control &c = controls[id];
    c.text = text;
    ++c.writes;
}

bool FakeView::isChecked(int id) const {
    auto it = controls.find(id);
    return it != controls.end() && it->second.checked;
}

int FakeView::selection(int id) const {
    auto it = controls.find(id);
    return it == controls.end() ? -1 : it->second.selection;
}

void FakeView::setRangeEnabled(int first, int last, bool enabled) {
    // Both ends are included; with `last` below `first` nothing changes.
    for (int id = first; id <= last; ++id)
        controls[id].enabled = enabled;
}

int FakeView::popUpMenu(int anchor, const std::vector<MenuItem> &items) {
    menu = items;
    menuAnchor = anchor;
    return menuChoice;
}

int FakeView::popUpMenuAt(int x, int y, const std::vector<MenuItem> &items) {
    menu = items;
    menuAt = {x, y};
    return menuChoice;
}

void FakeGraph::create() {
    open = true;
    calls.push_back("create");
}

void FakeGraph::destroy() {
    // Destroying a window that is not open leaves no entry in `calls`.
    if (open)
        calls.push_back("destroy");
    open = false;
}

} // namespace mw_test
