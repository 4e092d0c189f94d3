// The controls of a dialog by identifier: a control named "id<N>" has the identifier N.
#pragma once

#include <vector>

class QWidget;

namespace leafhead {

/// The identifier of `control` (1 to 65534), or 0 when its name is not "id<N>".
int controlId(const QWidget *control);

/// The direct children of `dialog` that inherit `className` and have an identifier, in
/// increasing identifier order; none when `dialog` is null. Safe to call while the dialog is
/// deleting its children.
std::vector<QWidget *> controlsInIdOrder(const QWidget *dialog, const char *className);

} // namespace leafhead
