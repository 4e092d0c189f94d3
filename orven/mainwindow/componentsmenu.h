// The components menu of the principal-component group: which components the user keeps and
// the share of each in the last analysis, and the items the menu shows for them. Plain data; the
// view only shows the items.
#pragma once

#include "mainview.h"

#include "pca/settings.h"

#include <vector>

namespace orven::mainwindow {

class ComponentsMenu {
public:
    /// Component k is the item FirstItem + k − 1.
    static constexpr int FirstItem = KeptComponents::MenuBase + 1;
    static constexpr int LastItem = KeptComponents::MenuBase + KeptComponents::MaxComponent;
    static bool isItem(int command) { return command >= FirstItem && command <= LastItem; }

    const KeptComponents &kept() const { return m_kept; }
    /// Where a project's analysis takes its kept set from.
    void setKept(const KeptComponents &kept) { m_kept = kept; }
    /// The shares in percent of the components of the last analysis, the largest first: one
    /// item each.
    void setShares(std::vector<double> shares) { m_shares = std::move(shares); }
    int count() const { return static_cast<int>(m_shares.size()); }

    /// Keeps or drops the component of item `command`. When none of the components the menu
    /// shows is kept any more, component 1 is kept again, so that the reconstruction always has
    /// a component. False for a command that is no item.
    bool toggle(int command);

    /// One item "k: share" (4 decimals) per component, checked when it is kept.
    std::vector<MenuItem> items() const;

private:
    bool keepsAnyShown() const;

    KeptComponents m_kept;
    std::vector<double> m_shares;
};

} // namespace orven::mainwindow
