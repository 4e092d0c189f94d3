/*
 * Ties a tab button to its dialog's current-tab entry. Entering a dialog, by construction or
 * reparenting, makes the tab current silently; a click goes through select(), which also
 * rearranges the rows and emits notify. Painting and the properties read the shared entry, so it
 * is changed before repaints and accessibility reports.
 */
#include "notebooktab.h"

#include "accessibletab.h"
#include "currenttab.h"
#include "dialogcontrols.h"
#include "tabdrawing.h"
#include "tabrows.h"

#include <QEvent>
#include <QPainter>

namespace {

// The page frame leaves a gap under the current tab, so the dialog's first page is redrawn at
// every change. Queued, because a tab may leave a dialog that is deleting its children.
void repaintPage(const QWidget *dialog) {
    const std::vector<QWidget *> pages = leafhead::controlsInIdOrder(dialog, "LeafBody");
    if (pages.empty())
        return;
    QWidget *page = pages.front();
    // With the page as context object, the queued call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(
        page, [page] { page->update(); }, Qt::QueuedConnection);
}

} // namespace

LeafHead::LeafHead(QWidget *parent) : QAbstractButton(parent) {
    connect(this, &QAbstractButton::clicked, this, &LeafHead::select);
    enterDialog();
}

LeafHead::~LeafHead() {
    leaveDialog();
}

bool LeafHead::isCurrent() const {
    return parentWidget() && leafhead::currentTab(parentWidget()) == this;
}

int LeafHead::currentTabId() const {
    return currentTabIdOf(parentWidget());
}

int LeafHead::currentTabIdOf(const QWidget *dialog) {
    const LeafHead *tab = leafhead::currentTab(dialog);
    // A current tab whose name carries no identifier also gives 0.
    return tab ? leafhead::controlId(tab) : 0;
}

void LeafHead::paintEvent(QPaintEvent *) {
    QPainter p(this);
    leafhead::drawTab(p, rect(), palette(), font(), text(), isCurrent());
}

bool LeafHead::event(QEvent *event) {
    // A tab moved into another dialog is the newest tab there.
    if (event->type() == QEvent::ParentChange && parentWidget() != m_dialog) {
        // m_dialog still holds the old dialog here; enterDialog overwrites it, so leaving has to
        // come first.
        leaveDialog();
        enterDialog();
    }
    return QAbstractButton::event(event);
}

void LeafHead::select() {
    QWidget *dialog = parentWidget();
    if (!dialog || isCurrent())
        return;
    LeafHead *previous = leafhead::currentTab(dialog);
    leafhead::setCurrentTab(dialog, this);
    // A tab without an identifier is absent from this list: it becomes current, but no row moves.
    leafhead::bringRowToFront(leafhead::controlsInIdOrder(dialog, "LeafHead"), this);
    showChangeFrom(previous);
    // Emitted last, so that directly connected slots already see the new current tab and row
    // positions.
    emit notify(0);
}

void LeafHead::enterDialog() {
    QWidget *dialog = parentWidget();
    m_dialog = dialog;
    if (!dialog)
        return;
    LeafHead *previous = leafhead::currentTab(dialog);
    leafhead::setCurrentTab(dialog, this);
    showChangeFrom(previous);
}

void LeafHead::leaveDialog() {
    // m_dialog is null for a tab without a dialog or once the dialog is gone; the lookup then
    // finds no entry and nothing is repainted.
    if (leafhead::dropCurrentTab(m_dialog, this))
        repaintPage(m_dialog);
}

void LeafHead::showChangeFrom(LeafHead *previous) {
    if (previous) {
        previous->update();
        leafhead::reportSelectionChange(previous);
    }
    update();
    leafhead::reportSelectionChange(this);
    repaintPage(parentWidget());
}
