// What screen readers and UI-test tools see: tabs as page tabs named by their titles whose
// press action selects them, the page as a pane named by its text.
#include "notebook.h"

#include "harness.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>

using namespace notebook_test;

namespace {

// The expectation records a failure but does not stop the test, so null can come back and callers
// assert on the result before using it. Qt owns the interface, so callers must not delete it.
QAccessibleInterface *accessible(QWidget *w) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    EXPECT_TRUE(iface) << "no accessible interface for " << w->objectName().toStdString();
    return iface;
}

TEST(NotebookAccessibility, TabsArePageTabsNamedByTheirTitles) {
    auto dialog = makeOneRowNotebook();
    const std::pair<int, const char *> tabs[] = {{101, "Energy"}, {102, "Fit"}, {103, "Errors"}};
    for (const auto &[id, name] : tabs) {
        QAccessibleInterface *tab = accessible(gui_test::control(dialog.get(), id));
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->role(), QAccessible::PageTab) << id;
        EXPECT_EQ(tab->text(QAccessible::Name), QString::fromLatin1(name));
        EXPECT_TRUE(tab->state().selectable) << id;
        // A new one-row notebook starts with tab 103 current, so just that one may report itself
        // as selected.
        EXPECT_EQ(tab->state().selected, id == 103) << id;
    }
}

TEST(NotebookAccessibility, PressingATabSelectsItAndNotifiesOnce) {
    auto dialog = makeOneRowNotebook();
    QWidget *fit = gui_test::control(dialog.get(), 102);
    // The spy must be connected before the press, or the notification would be missed.
    QSignalSpy notified(fit, notifySignal(fit));
    QAccessibleInterface *tab = accessible(fit);
    // Asserted, not just expected, because the lines below use both pointers.
    ASSERT_TRUE(tab && tab->actionInterface());
    ASSERT_TRUE(
        tab->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(isCurrent(fit));
    EXPECT_TRUE(tab->state().selected);
    // An assertion again: with no recorded signal, at(0) on the next line would be out of range.
    ASSERT_EQ(notified.count(), 1);
    EXPECT_EQ(notified.at(0).at(0).toInt(), 0);
    // Pressing the current tab again changes nothing.
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The spy still holds the first notification, so an unchanged count of 1 means that the second
    // press sent none.
    EXPECT_EQ(notified.count(), 1);
}

TEST(NotebookAccessibility, ThePageIsAPaneNamedByItsText) {
    auto dialog = makeOneRowNotebook();
    QWidget *p = gui_test::control(dialog.get(), 110);
    // Set by property name, so the test needs only a QWidget pointer and not the page's own type.
    p->setProperty("text", QStringLiteral("Fit parameters"));
    QAccessibleInterface *page = accessible(p);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->role(), QAccessible::Pane);
    EXPECT_EQ(page->text(QAccessible::Name), QStringLiteral("Fit parameters"));
}

} // namespace
