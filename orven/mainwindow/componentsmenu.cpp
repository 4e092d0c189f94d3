#include "componentsmenu.h"

#include "pca/analysis.h"

namespace orven::mainwindow {

bool ComponentsMenu::toggle(int command) {
    if (!isItem(command))
        return false;
    m_kept.toggle(command - KeptComponents::MenuBase);
    // The set as a whole is rarely empty (components beyond the menu's stay kept), yet none of
    // them takes part in this analysis.
    if (!keepsAnyShown() && !m_kept.contains(1))
        m_kept.toggle(1);
    return true;
}

bool ComponentsMenu::keepsAnyShown() const {
    for (int k = 1; k <= count(); ++k)
        if (m_kept.contains(k))
            return true;
    return count() == 0;
}

std::vector<MenuItem> ComponentsMenu::items() const {
    std::vector<MenuItem> items;
    for (const ComponentItem &component : ComponentMenu(m_shares, m_kept)) {
        MenuItem item;
        item.command = component.id;
        item.text = component.text;
        item.checked = component.checked;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace orven::mainwindow
