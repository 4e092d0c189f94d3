// What the main window's rules need of its widgets and of the graph window: plain calls by
// control identifier. The widgets implement it and show what they are told; tests implement it
// without a window.
#pragma once

#include "progressdisplay.h"

#include "spectra/spectrum.h"

#include "platform/window.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace orven::mainwindow {

/// An item of a pop-up menu: its command, text and check mark; grayed when not enabled. A
/// separator has no text; an item with a sub-menu opens it instead of giving a command.
struct MenuItem {
    int command = 0;
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool separator = false;
    std::vector<MenuItem> submenu;
};

class MainView {
public:
    virtual ~MainView() = default;

    /// The text of a control (an edit, a label, a button's caption, an editable combo box's
    /// field), UTF-8; empty for an unknown identifier.
    virtual std::string text(int id) const = 0;
    /// Sets the text and repaints the control. Texts that are file bytes are shown as UTF-8 where
    /// they are valid, else as Latin-1.
    virtual void setText(int id, const std::string &text) = 0;
    virtual bool isChecked(int id) const = 0;
    virtual void setChecked(int id, bool checked) = 0;
    virtual bool isEnabled(int id) const = 0;
    virtual void setEnabled(int id, bool enabled) = 0;
    virtual void setVisible(int id, bool visible) = 0;
    /// The selected entry of a list or combo box (−1: none).
    virtual int selection(int id) const = 0;
    virtual void setSelection(int id, int index) = 0;
    virtual void setItems(int id, const std::vector<std::string> &items) = 0;
    /// Enables or disables every control with an identifier first … last.
    virtual void setRangeEnabled(int first, int last, bool enabled) = 0;
    /// The identifier of the control with the keyboard focus (0: none of the window's).
    virtual int focusedControl() const = 0;
    /// Gives control `id` the keyboard focus.
    virtual void setFocus(int /*id*/) {}
    /// Scrolls a multi-line text by `lines` (negative: up).
    virtual void scrollLines(int id, int lines) = 0;
    /// Queues the command (`id`, `code`) to run after the present one and the controls' own
    /// handling of it.
    virtual void postCommand(int id, int code) = 0;

    /// The power buttons show the flags of powers −5 … 2 (flags 0 … 7 of the eleven).
    virtual void showPowers(const std::array<bool, 11> &background) = 0;
    /// The knot legend shows the markers for a base line of this drawn width.
    virtual void showKnotLegend(int baseLineWidth) = 0;
    /// Field 530 shows the deconvolution statistics of `s`.
    virtual void showDeconvolutionStatistics(const Spectrum &s) = 0;
    /// Field 530 shows the progress of a computation over its own content.
    virtual void showProgress(const ProgressPicture &picture) = 0;
    /// The width of field 530 in pixels, which the progress band is laid out in.
    virtual int progressFieldWidth() const = 0;

    /// Shows a pop-up menu below control `anchor`; the command chosen, or 0. A menu taller than
    /// the screen scrolls.
    virtual int popUpMenu(int anchor, const std::vector<MenuItem> &items) = 0;
    /// Shows a pop-up menu at the screen position (x, y); the command chosen, or 0.
    virtual int popUpMenuAt(int x, int y, const std::vector<MenuItem> &items) = 0;
    /// The "Line Settings" dialog on `style` for style button `id`; true after OK (the style is
    /// then changed and the button shows it).
    virtual bool editStyle(int id, LineSpec &style, AxisSide side) = 0;
    /// A file chosen by the user under `filter` ("*.dat"), or nothing after Cancel.
    virtual std::optional<std::string> chooseFile(const std::string &filter) = 0;

    /// The window that owns message boxes and receives progress reports.
    virtual Window handle() = 0;
    /// The busy cursor is shown over the program while a computation runs.
    virtual void setBusy(bool) {}
};

/// The graph window as the main window drives it.
class GraphDisplay {
public:
    virtual ~GraphDisplay() = default;
    virtual bool exists() const = 0;
    /// Creates the window and shows the spectra.
    virtual void create() = 0;
    /// Sends the window a command (redraw the current curves, show everything, the extra point).
    virtual void command(int id) = 0;
    /// A full repaint.
    virtual void invalidate() = 0;
    virtual void setTitle(const std::string &title) = 0;
    /// Closes the window and forgets it.
    virtual void destroy() = 0;
};

} // namespace orven::mainwindow
