// What screen readers and UI-test tools see of a tab: a page tab named by its title, selected
// when current, whose press action clicks it. The interface factory is installed while the
// module is loaded.
#pragma once

class QWidget;

namespace leafhead {

/// Tells assistive tools that `tab` was selected or deselected.
void reportSelectionChange(QWidget *tab);

} // namespace leafhead
