/*
 * Implements the view on Qt widgets named "id" plus their number. control() resolves an id, and
 * the accessors cast the result to the widget kind they support, so a missing or unsuitable
 * control yields a neutral value or no action instead of a crash. Texts from the program pass
 * through shown() on their way into widgets and menus, and come back from widgets as UTF-8.
 * Pictures are delegated to m_ownerDrawn, and both pop-up entry points meet in execMenu().
 */
#include "formview.h"

#include "commands.h"
#include "linesettingsdialog.h"
#include "qtplatform.h"
#include "textfilecodec.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace orven::mainwindow {
namespace {

QString shown(const std::string &bytes) {
    return decodeTextFile(bytes).text;
}

} // namespace

// The items with their commands kept in their actions, so that the command chosen never depends
// on an item's position.
void FillMenu(QMenu &menu, const std::vector<MenuItem> &items, QStyle &style) {
    for (const MenuItem &item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (!item.submenu.empty()) {
            QMenu *sub = menu.addMenu(shown(item.text));
            // Qt does not pass a widget's style on to its children, so each sub-menu needs it set
            // again. The menu does not take ownership; the style must outlive it.
            sub->setStyle(&style);
            sub->setEnabled(item.enabled);
            FillMenu(*sub, item.submenu, style);
            continue;
        }
        QAction *action = menu.addAction(shown(item.text));
        // Only checked items are made checkable, so the others show no empty box. This must come
        // before setChecked(), which has no effect on an action that is not checkable.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        action->setData(item.command);
    }
}

namespace {

// The controls of the form, without the parts of a control that carry identifiers of their own.
std::vector<QWidget *> controlsOf(QWidget &form) {
    std::vector<QWidget *> controls;
    for (QWidget *w : form.findChildren<QWidget *>())
        if (gui::ControlId(w) != 0)
            controls.push_back(w);
    return controls;
}

} // namespace

int ScrollingMenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                  QStyleHintReturn *returned) const {
    // Overrides this one hint and leaves every other to the base style.
    if (hint == QStyle::SH_Menu_Scrollable)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

// m_ownerDrawn is given the member m_post, not the parameter, which has been moved from by then.
// This relies on m_post being declared before m_ownerDrawn.
FormView::FormView(QWidget &window, QWidget &form, FormLoader &loader,
                   const GuiResources &resources, Poster post)
    : m_window(window), m_form(form), m_loader(loader), m_resources(resources),
      m_post(std::move(post)), m_ownerDrawn(form, resources, m_post) {
    // A control that is hidden keeps its place, so that the fixed window never rearranges.
    for (QWidget *w : controlsOf(form)) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
}

FormView::~FormView() = default;

// Id 350 is looked up as "id350" once and then served from the cache. A QPointer turns null when
// its widget is deleted, so the search runs again instead of returning a dangling pointer; an id
// that was not found is likewise searched for on the next call.
QWidget *FormView::control(int id) const {
    QPointer<QWidget> &found = m_controls[id];
    if (!found)
        found = m_form.findChild<QWidget *>(QStringLiteral("id%1").arg(id));
    return found;
}

// A missing control, or one of a kind not listed, gives an empty string, which callers cannot tell
// from an empty field.
std::string FormView::text(int id) const {
    QWidget *w = control(id);
    QString text;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        text = e->text();
    else if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    else if (auto *c = qobject_cast<QComboBox *>(w))
        text = c->currentText();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        text = p->toPlainText();
    return text.toStdString();
}

void FormView::setText(int id, const std::string &bytes) {
    QWidget *w = control(id);
    const QString text = shown(bytes);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setPlainText(text);
    if (w)
        w->update();
}

bool FormView::isChecked(int id) const {
    auto *b = qobject_cast<QAbstractButton *>(control(id));
    return b && b->isChecked();
}

void FormView::setChecked(int id, bool checked) {
    auto *b = qobject_cast<QAbstractButton *>(control(id));
    // Stopping when the state already matches avoids toggling signals for nothing.
    if (!b || b->isChecked() == checked)
        return;
    // A radio button of a group is cleared on its own as well, as each button's check mark
    // follows its own rule.
    const bool exclusive = b->autoExclusive();
    if (!checked)
        b->setAutoExclusive(false);
    b->setChecked(checked);
    b->setAutoExclusive(exclusive);
}

bool FormView::isEnabled(int id) const {
    QWidget *w = control(id);
    return w && w->isEnabled();
}

void FormView::setEnabled(int id, bool enabled) {
    if (QWidget *w = control(id))
        w->setEnabled(enabled);
}

void FormView::setVisible(int id, bool visible) {
    if (QWidget *w = control(id))
        w->setVisible(visible);
}

int FormView::selection(int id) const {
    auto *c = qobject_cast<QComboBox *>(control(id));
    return c ? c->currentIndex() : -1;
}

void FormView::setSelection(int id, int index) {
    // With three items, index 2 selects the last one, while 3 or more selects nothing.
    if (auto *c = qobject_cast<QComboBox *>(control(id)))
        c->setCurrentIndex(index < c->count() ? index : -1);
}

void FormView::setItems(int id, const std::vector<std::string> &items) {
    auto *c = qobject_cast<QComboBox *>(control(id));
    if (!c)
        return;
    // clear() and the first addItem() both change the edit text of an editable box, so what was
    // typed is saved and put back. A box that is not editable ends up on its first item.
    const QString edit = c->currentText();
    c->clear();
    for (const std::string &item : items)
        c->addItem(shown(item));
    if (c->isEditable())
        c->setEditText(edit);
}

// Both ends of the range are included; ids in it without a control are simply passed over.
void FormView::setRangeEnabled(int first, int last, bool enabled) {
    for (QWidget *w : controlsOf(m_form)) {
        const int id = gui::ControlId(w);
        if (id >= first && id <= last)
            w->setEnabled(enabled);
    }
}

int FormView::focusedControl() const {
    // Focus may sit in an inner part without an id, so the walk goes up to the nearest widget that
    // has one. Reaching the form, or finding a control outside it, gives 0.
    for (QWidget *w = m_window.focusWidget(); w && w != &m_form; w = w->parentWidget())
        if (int id = gui::ControlId(w))
            return m_form.isAncestorOf(w) ? id : 0;
    return 0;
}

void FormView::setFocus(int id) {
    if (QWidget *w = control(id)) {
        w->setFocus(Qt::OtherFocusReason);
        // An edit given the focus is ready for a new text.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
    }
}

void FormView::scrollLines(int id, int lines) {
    if (auto *p = qobject_cast<QPlainTextEdit *>(control(id)))
        p->verticalScrollBar()->setValue(p->verticalScrollBar()->value() + lines);
}

void FormView::showPowers(const std::array<bool, 11> &background) {
    m_ownerDrawn.showPowers(background);
}

void FormView::showKnotLegend(int baseLineWidth) {
    m_ownerDrawn.showKnotLegend(baseLineWidth);
}

void FormView::showDeconvolutionStatistics(const Spectrum &s) {
    m_ownerDrawn.showStatistics(s);
}

void FormView::showProgress(const ProgressPicture &picture) {
    m_ownerDrawn.showProgress(picture);
}

int FormView::progressFieldWidth() const {
    return m_ownerDrawn.progressFieldWidth();
}

int FormView::popUpMenu(int anchor, const std::vector<MenuItem> &items) {
    QWidget *button = control(anchor);
    if (!button)
        return 0;
    return execMenu(button->mapToGlobal(button->rect().bottomLeft()), items);
}

int FormView::popUpMenuAt(int x, int y, const std::vector<MenuItem> &items) {
    return execMenu(QPoint(x, y), items);
}

// Returns the command of the chosen action, also from a sub-menu, or 0 when the menu is dismissed.
// A command of 0 would therefore look like no choice.
int FormView::execMenu(QPoint at, const std::vector<MenuItem> &items) {
    if (items.empty())
        return 0;
    QMenu menu(&m_window);
    // A menu taller than the screen scrolls instead of spreading over the screen in columns.
    menu.setStyle(&m_menuStyle);
    FillMenu(menu, items, m_menuStyle);
    QAction *chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

bool FormView::editStyle(int id, LineSpec &style, AxisSide side) {
    auto *button = qobject_cast<QAbstractButton *>(control(id));
    return button && EditCurveStyle(m_loader, m_resources, *button, style, side);
}

std::optional<std::string> FormView::chooseFile(const std::string &filter) {
    // The key holds a pattern ("*.dat") or the path chosen last: its directory is where the
    // dialog starts, and a pattern in its file part filters the list.
    const QFileInfo last(QString::fromStdString(filter));
    const QString pattern =
        last.fileName().contains(QLatin1Char('*')) ? last.fileName() : QStringLiteral("*.dat");
    const QString path =
        QFileDialog::getOpenFileName(&m_window, QStringLiteral("Correction file"), last.path(),
                                     QStringLiteral("%1;;*").arg(pattern));
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

Window FormView::handle() {
    return platform::qt::HandleOf(&m_window);
}

// Qt keeps override cursors on a stack, so each call with true needs its own call with false
// before the normal cursor returns.
void FormView::setBusy(bool busy) {
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace orven::mainwindow
