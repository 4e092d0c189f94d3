// The current tab of each dialog (the tabs' parent widget): at most one per dialog, so that
// several notebooks open at once keep their own. A dialog's entry goes when it is destroyed.
#pragma once

class LeafHead;
class QWidget;

namespace leafhead {

/// The current tab of `dialog`, or null when it has none (or `dialog` is null).
LeafHead *currentTab(const QWidget *dialog);
/// Makes `tab` (null for none) the current tab of `dialog`.
void setCurrentTab(QWidget *dialog, LeafHead *tab);
/// Leaves `dialog` without a current tab when `tab` is its current tab; true if it was.
bool dropCurrentTab(const QWidget *dialog, const LeafHead *tab);

} // namespace leafhead
