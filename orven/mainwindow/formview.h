// The main window's widgets as the passive view of its rules: each call finds the control by its
// identifier and sets or reads it the way its kind shows things.
#pragma once

#include "mainview.h"
#include "ownerdrawn.h"

#include <QPointer>
#include <QProxyStyle>

#include <functional>
#include <unordered_map>

class FormLoader;
struct GuiResources;
class QMenu;
class QWidget;

namespace orven::mainwindow {

/// The style of the window's pop-up menus: the platform's, with menus that scroll when they are
/// taller than the screen.
class ScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override;
};

/// Fills `menu` with `items`, each action holding its command as its data; sub-menus take
/// `style`.
void FillMenu(QMenu &menu, const std::vector<MenuItem> &items, QStyle &style);

class FormView : public MainView {
public:
    using Poster = std::function<void(int id, int code)>;
    /// The controls of `form` in `window`; `post` queues a command for later.
    FormView(QWidget &window, QWidget &form, FormLoader &loader, const GuiResources &resources,
             Poster post);
    ~FormView() override;

    std::string text(int id) const override;
    void setText(int id, const std::string &text) override;
    bool isChecked(int id) const override;
    void setChecked(int id, bool checked) override;
    bool isEnabled(int id) const override;
    void setEnabled(int id, bool enabled) override;
    void setVisible(int id, bool visible) override;
    int selection(int id) const override;
    void setSelection(int id, int index) override;
    void setItems(int id, const std::vector<std::string> &items) override;
    void setRangeEnabled(int first, int last, bool enabled) override;
    int focusedControl() const override;
    void setFocus(int id) override;
    void scrollLines(int id, int lines) override;
    void postCommand(int id, int code) override { m_post(id, code); }

    void showPowers(const std::array<bool, 11> &background) override;
    void showKnotLegend(int baseLineWidth) override;
    void showDeconvolutionStatistics(const Spectrum &s) override;
    void showProgress(const ProgressPicture &picture) override;
    int progressFieldWidth() const override;

    int popUpMenu(int anchor, const std::vector<MenuItem> &items) override;
    int popUpMenuAt(int x, int y, const std::vector<MenuItem> &items) override;
    bool editStyle(int id, LineSpec &style, AxisSide side) override;
    std::optional<std::string> chooseFile(const std::string &filter) override;
    Window handle() override;
    void setBusy(bool busy) override;

private:
    QWidget *control(int id) const;
    int execMenu(QPoint at, const std::vector<MenuItem> &items);

    QWidget &m_window;
    QWidget &m_form;
    FormLoader &m_loader;
    const GuiResources &m_resources;
    Poster m_post;
    OwnerDrawnControls m_ownerDrawn;
    ScrollingMenuStyle m_menuStyle;
    /// The controls found so far: a running fit writes its fields at every iteration.
    mutable std::unordered_map<int, QPointer<QWidget>> m_controls;
};

} // namespace orven::mainwindow
