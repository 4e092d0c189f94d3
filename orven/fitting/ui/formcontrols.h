// What the dialogs do with the controls of their forms beyond finding them: the forms hold
// plain stand-ins where a control of the dialog's own drawing goes, and the controls of a dialog
// being destroyed must not report to it any more.
#pragma once

class QColor;
class QWidget;

namespace orven::fittingui {

/// Puts `replacement` where the control with identifier `id` of `form` is (in its layout, with
/// its size limits, or at its geometry), names it "id<id>" and deletes the stand-in. Returns
/// `replacement`; it is deleted and nullptr returned when the form has no such control.
QWidget *ReplaceControl(QWidget &form, int id, QWidget *replacement);

template <class T> T *ReplaceControlWith(QWidget &form, int id, T *replacement) {
    return static_cast<T *>(ReplaceControl(form, id, replacement));
}

/// Shows the text of `w` (a label) in `colour`; nothing for null.
void SetTextColour(QWidget *w, const QColor &colour);

/// Blocks the signals of every control under `dialog`: called from a dialog's destructor, as
/// controls dying with it still report (an edit losing the focus).
void SilenceControls(QWidget &dialog);

} // namespace orven::fittingui
