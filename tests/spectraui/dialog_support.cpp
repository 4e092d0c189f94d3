/*
 * Drives real Qt dialogs for the tests: it prepares what a dialog needs, runs it modally and plays
 * the user's clicks and typing. SetUp comes first, since it builds the form loader from the bound
 * modules and fills in fonts and the default spectrum. A test then passes its steps to whileModal,
 * and inside those steps uses the click and typing helpers on the dialog's widgets. The modules
 * are shared by all tests of the process.
 */
#include "dialog_support.h"

#include "shell/libraries.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace dialog_test {
namespace {

orven::Libraries &modules() {
    static orven::Libraries libraries;
    // The static initialiser makes the binding run once, on the first call. Whether it worked is
    // asked through bound(), so the result itself is not used.
    static bool bound = libraries.bind(ORVEN_BIN_DIR, {"ctrlpack", "exprcalc", "dataread"});
    (void)bound;
    return libraries;
}

} // namespace

void DialogTest::SetUp() {
    if (!modules().bound())
        GTEST_SKIP() << "ctrlpack, exprcalc and dataread cannot be bound from " << ORVEN_BIN_DIR;
    loader = std::make_unique<FormLoader>(ControlFactories(modules()));
    resources.NormalFont = resources.LabelFont = resources.SymbolFont = QApplication::font();
    resources.BoldFont = resources.NormalFont;
    resources.BoldFont.setBold(true);
    resources.LineHeight = QFontMetrics(resources.NormalFont).height();
    scratch.holdSettingsOf(app);
    app.DefaultSpectrum =
        orven::CreateSpectrum("none", orven::SpectrumKind::ParametersOnly, nullptr, "none");
}

bool DialogTest::whileModal(const std::function<void(QDialog &)> &steps,
                            const std::function<bool()> &run) {
    // The timer is set before run() because run() blocks while the dialog is open. The dialog's
    // own event loop fires it, and the steps then find the dialog as the active modal widget.
    QTimer::singleShot(0, [steps] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog was shown";
            return;
        }
        steps(*dialog);
        // A dialog the steps left open is rejected; otherwise run() would not return and the test
        // would hang.
        if (dialog->isVisible())
            dialog->reject();
    });
    return run();
}

std::string DialogTest::writeFile(const std::string &name, const std::string &bytes) {
    // The name may contain subdirectories, which must exist before the file can be written.
    std::filesystem::create_directories((scratch.path() / name).parent_path());
    return scratch.write(name, bytes);
}

std::vector<std::string> DialogTest::entries(QListWidget *list) {
    std::vector<std::string> texts;
    // A null list gives no entries, so a widget that was not found shows up as a failed comparison
    // instead of a crash.
    for (int row = 0; list && row < list->count(); ++row)
        texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

QListWidgetItem *DialogTest::entry(QListWidget *list, const QString &text) {
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) {
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    return found.front();
}

void DialogTest::clickEntry(QListWidget *list, const QString &text, bool twice) {
    QListWidgetItem *item = entry(list, text);
    if (!item)
        return;
    // The item's rectangle is relative to the viewport, so an entry scrolled out of sight would be
    // clicked outside it and missed.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks half the height in from the left edge, where the box of a check or radio button sits. For
// a button 200 wide and 20 high that is (10, 10), not the middle.
void DialogTest::tick(QWidget *button) {
    gui_test::click(button, QPoint(button->height() / 2, button->height() / 2));
}

// Selects and deletes the old text by keys, as a user would, so the new text replaces it instead
// of being added.
void DialogTest::retype(QWidget *edit, const QString &text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    gui_test::typeText(edit, text);
}

} // namespace dialog_test
