// The one place where widget signals become commands: every control of a form with an
// identifier (object name "id<N>") reports to its window as (identifier, notification code).
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace gui {

/// Notification codes of the commands. Custom controls of the modules pass their own codes
/// (a scroll-buttons control gives the arrow, 1 to 4).
enum Notification : int {
    Clicked = 0,          ///< a button was clicked
    SelectionChanged = 1, ///< a list or combo box selection was changed by the user
    DoubleClicked = 2,    ///< a list or combo box entry was double-clicked
    EditChangedText = 5,  ///< the text of an editable combo box was changed by the user
    FocusLost = 0x200,    ///< an edit finished (lost the focus or took Enter)
    EditChanged = 0x300,  ///< the text of an edit was changed by the user
    /// A scroll bar or slider action: ScrollAction + QAbstractSlider::SliderAction.
    ScrollAction = 0x1000,
};

using CommandHandler = std::function<void(int id, int code)>;

/// The identifier N of an object named "id<N>", 0 for any other name.
int ControlId(const QObject *control);

/// Connects every control below `form` that has an identifier to `handler`. A control of the
/// modules notifies by its signal notify(int); Qt's controls by the signals of their kind.
/// The connections live as long as the controls.
void ConnectCommands(QWidget *form, const CommandHandler &handler);

} // namespace gui
