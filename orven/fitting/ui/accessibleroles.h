// Screen readers and UI-test tools see the dialogs' own drawn controls with a role of their kind
// (the table as a table, the map as a picture) instead of a bare client area.
#pragma once

#include <QAccessible>

namespace orven::fittingui {

/// Widgets whose class is `className` (as moc names it) get the accessible role `role`.
void RegisterAccessibleRole(const char *className, QAccessible::Role role);

} // namespace orven::fittingui
