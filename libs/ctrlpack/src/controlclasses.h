// The window classes of the library, in the order the designer interface lists them, with what a
// form editor shows of them.
#pragma once

#include <QSize>

#include <optional>
#include <span>

class QWidget;

namespace ctrlpack {

struct ControlClass {
    const char *name;        ///< the window class name used by forms
    const char *title;       ///< the form editor's name of the control
    const char *description; ///< one line about it
    QSize defaultSize;       ///< in dialog units
    /// The style bits a newly placed control gets; none for a class without style bits.
    std::optional<int> defaultStyleBits;
    QWidget *(*create)(QWidget *parent);
};

/// ScrollButtons, FlatButton, ReliefFrame.
std::span<const ControlClass> controlClasses();

/// A new control of class `name` under `parent`, or null when the library has no such class.
QWidget *createControl(const char *name, QWidget *parent);

} // namespace ctrlpack
