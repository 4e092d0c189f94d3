// A view of the main window without widgets: every control is a record of what the rules set,
// and the graph window a list of the calls it got.
#pragma once

#include "mainview.h"

#include <map>
#include <string>
#include <vector>

namespace mw_test {

using orven::mainwindow::MenuItem;
using orven::mainwindow::ProgressPicture;

// The defaults match what the getters of FakeView answer for an id without a record: enabled,
// unchecked, no text, selection -1. So a write to one field, which creates the record, does not
// change how the other fields read.
struct Control {
    std::string text;
    bool checked = false, enabled = true, visible = true;
    int selection = -1;
    std::vector<std::string> items;
    int writes = 0; ///< how often the text was set
};

class FakeView : public orven::mainwindow::MainView {
public:
    std::map<int, Control> controls;
    int focused = 0;
    // Commands are only recorded here in the order of posting; nothing carries them out.
    std::vector<std::pair<int, int>> posted;
    std::array<bool, 11> powers{};
    // Stays -1 until a legend is shown, so a width of 0 can be told from no call.
    int knotWidth = -1;
    // Points at the caller's spectrum, not at a copy, so it may be followed only while that
    // spectrum lives.
    const orven::Spectrum *statistics = nullptr;
    ProgressPicture progress;
    int fieldWidth = 302;
    std::vector<MenuItem> menu;
    // Returned by both menu methods, so a test sets it before the action that opens the menu.
    int menuChoice = 0;
    /// Where the last menu opened: below control `menuAnchor`, or at `menuAt` on the screen.
    int menuAnchor = 0;
    std::pair<int, int> menuAt{-1, -1};

    // Creates the record if there is none, so even a look through this operator adds an entry to
    // `controls`; the const getters do not.
    Control &operator[](int id) { return controls[id]; }
    bool enabled(int id) const;

    std::string text(int id) const override;
    void setText(int id, const std::string &text) override;
    bool isChecked(int id) const override;
    void setChecked(int id, bool checked) override { controls[id].checked = checked; }
    bool isEnabled(int id) const override { return enabled(id); }
    void setEnabled(int id, bool enabled) override { controls[id].enabled = enabled; }
    void setVisible(int id, bool visible) override { controls[id].visible = visible; }
    int selection(int id) const override;
    void setSelection(int id, int index) override { controls[id].selection = index; }
    void setItems(int id, const std::vector<std::string> &items) override {
        controls[id].items = items;
    }
    void setRangeEnabled(int first, int last, bool enabled) override;
    int focusedControl() const override { return focused; }
    void scrollLines(int, int) override {}
    void postCommand(int id, int code) override { posted.emplace_back(id, code); }
    void showPowers(const std::array<bool, 11> &background) override { powers = background; }
    void showKnotLegend(int width) override { knotWidth = width; }
    void showDeconvolutionStatistics(const orven::Spectrum &s) override { statistics = &s; }
    void showProgress(const ProgressPicture &picture) override { progress = picture; }
    int progressFieldWidth() const override { return fieldWidth; }
    int popUpMenu(int anchor, const std::vector<MenuItem> &items) override;
    int popUpMenuAt(int x, int y, const std::vector<MenuItem> &items) override;
    // Answers as if the style was not changed, and leaves the line as it is.
    bool editStyle(int, orven::LineSpec &, orven::AxisSide) override { return false; }
    std::optional<std::string> chooseFile(const std::string &) override { return std::nullopt; }
    Window handle() override { return nullptr; }
};

// All calls go into one list, so a test can check the order across different methods, such as
// "create" before "title ...". Only create() and destroy() change what exists() answers.
class FakeGraph : public orven::mainwindow::GraphDisplay {
public:
    bool open = false;
    std::vector<std::string> calls;

    bool exists() const override { return open; }
    void create() override;
    // The id becomes part of the text: command(12) is kept as "command 12".
    void command(int id) override { calls.push_back("command " + std::to_string(id)); }
    void invalidate() override { calls.push_back("invalidate"); }
    void setTitle(const std::string &title) override { calls.push_back("title " + title); }
    void destroy() override;
};

} // namespace mw_test
