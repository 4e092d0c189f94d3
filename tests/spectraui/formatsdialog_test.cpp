// The formats dialog driven through its controls: the example of an empty formats file, New
// left unnamed, moving a format up, a formula the reader could not read, choosing another
// format, Cancel, and the spectrum dialog's "Formats..." that opens it.
#include "dialog_support.h"

#include "spectra/ui/formatsdialog.h"
#include "spectra/ui/spectrumfiledialog.h"

#include "spectra/formatseditor.h"

#include "platform/profile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace dialog_test;
using gui_test::click;
using gui_test::control;

namespace {

// Raw bytes rather than parsed keys: a refused or cancelled dialog that rewrote the file in
// another order or spacing would still fail the comparison.
std::string fileBytes(const std::string &path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// Differs from the template in three fields at most. The name doubles as the unique word, so a
// later rename in the dialog can be told apart from a change of that word: format("one", "C")
// renamed to "first" must still carry uniqueWord1 "one".
std::string format(const std::string &name, const std::string &i1) {
    orven::FormatFields f = orven::NewFormatTemplate();
    f.name = name;
    f.uniqueWord1 = name;
    f.i1 = i1;
    return orven::ComposeFormat(f);
}

// The tests address controls by number. 307 is the list of formats with its editable name, 308 is
// New, 325 moves up and 326 down, 1 is OK and 2 is Cancel. The radio buttons 301, 302 and 303
// choose the header kind described by the edits 304, 305 and 306, and the edits 309, 310 and 311
// hold the formulas for energy, i0 and i1.
class FormatsDialogTest : public DialogTest {
protected:
    // Keys are numbered from 1 in the order given, because n is incremented before use: three
    // formats become Format1, Format2 and Format3. A failed ASSERT leaves only this helper, so the
    // calling test would still run on.
    void writeFormats(std::initializer_list<std::string> formats) {
        platform::Profile file;
        int n = 0;
        for (const std::string &f : formats)
            file.set("Formats", orven::FormatKey(++n), f);
        ASSERT_TRUE(file.save(app.FormatsPath));
    }
    QString text(QWidget *window, int id) { return control<QLineEdit>(window, id)->text(); }
    bool checked(QWidget *window, int id) { return control<QRadioButton>(window, id)->isChecked(); }
};

TEST_F(FormatsDialogTest, AnEmptyFormatsFileShowsTheExample) {
    FormatsDialog dialog(context(), nullptr, 102);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Formats for XAFS data files"));
    auto *names = control<QComboBox>(&dialog, 307);
    EXPECT_EQ(names->count(), 1);
    EXPECT_EQ(names->currentText(), QStringLiteral("Example(TORNEK)"));
    EXPECT_TRUE(checked(&dialog, 301));
    EXPECT_EQ(text(&dialog, 304), QStringLiteral("22"));
    EXPECT_EQ(text(&dialog, 305), QString());
    EXPECT_EQ(text(&dialog, 313), QStringLiteral("Kommentare"));
    EXPECT_EQ(text(&dialog, 319), QString());
    EXPECT_EQ(text(&dialog, 309), QStringLiteral("A"));
    EXPECT_EQ(text(&dialog, 310), QStringLiteral("F/D"));
    EXPECT_TRUE(checked(&dialog, 320));
    EXPECT_EQ(text(&dialog, 311), QStringLiteral("G/D"));
    EXPECT_EQ(text(&dialog, 312), QString());
    // A single entry has no neighbour to change places with, so both move buttons are off.
    EXPECT_FALSE(control(&dialog, 325)->isEnabled());
    EXPECT_FALSE(control(&dialog, 326)->isEnabled());
    EXPECT_TRUE(messages.boxes.empty());
}

// New appends an entry after "one" under a placeholder name and selects it. OK must reject that
// placeholder without closing the dialog or touching the file, and accept the same entry once it
// is renamed.
TEST_F(FormatsDialogTest, ANewFormatLeftUnnamedIsRefusedOnOk) {
    writeFormats({format("one", "C")});
    const std::string before = fileBytes(app.FormatsPath);
    FormatsDialog dialog(context(), nullptr, 112);
    dialog.show();
    click(control(&dialog, 308));
    auto *names = control<QComboBox>(&dialog, 307);
    EXPECT_EQ(names->count(), 2);
    EXPECT_EQ(names->currentText(), QStringLiteral("Name of new format"));
    EXPECT_TRUE(checked(&dialog, 302));
    EXPECT_EQ(text(&dialog, 305), QStringLiteral("#"));
    click(control(&dialog, 1));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text,
              "Replace dummy format name \"Name of new format\" by meaningful name");
    EXPECT_EQ(messages.boxes[0].caption, "Edit format name");
    EXPECT_EQ(fileBytes(app.FormatsPath), before);

    retype(names->lineEdit(), QStringLiteral("Beamline 9"));
    click(control(&dialog, 1));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only the name was typed, so the stored string must equal the template with just its name
    // replaced.
    orven::FormatFields named = orven::NewFormatTemplate();
    named.name = "Beamline 9";
    EXPECT_EQ(platform::ReadProfileString(app.FormatsPath, "Formats", "Format2", ""),
              orven::ComposeFormat(named));
    EXPECT_EQ(platform::ReadProfileString(app.FormatsPath, "Formats", "Format1", ""),
              format("one", "C"));
}

TEST_F(FormatsDialogTest, TheThirdFormatMovedUpIsWrittenAsTheSecond) {
    const std::string one = format("one", "C"), two = format("two", "D"),
                      three = format("three", "E");
    writeFormats({one, two, three});
    // 114 opens on the third format, as 112 opens on the first in the other tests.
    FormatsDialog dialog(context(), nullptr, 114);
    dialog.show();
    auto *names = control<QComboBox>(&dialog, 307);
    EXPECT_EQ(names->currentText(), QStringLiteral("three"));
    EXPECT_EQ(text(&dialog, 311), QStringLiteral("E"));
    EXPECT_FALSE(control(&dialog, 326)->isEnabled());
    // The order one, two, three becomes one, three, two. The selection follows the moved format
    // from index 2 to index 1, and since an entry now lies below it, the down button comes on.
    click(control(&dialog, 325));
    EXPECT_EQ(names->currentIndex(), 1);
    EXPECT_EQ(names->itemText(1), QStringLiteral("three"));
    EXPECT_EQ(names->itemText(2), QStringLiteral("two"));
    EXPECT_TRUE(control(&dialog, 326)->isEnabled());
    click(control(&dialog, 1));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(platform::ReadProfileString(app.FormatsPath, "Formats", "Format1", ""), one);
    EXPECT_EQ(platform::ReadProfileString(app.FormatsPath, "Formats", "Format2", ""), three);
    EXPECT_EQ(platform::ReadProfileString(app.FormatsPath, "Formats", "Format3", ""), two);
}

TEST_F(FormatsDialogTest, AFormulaTheReaderCannotReadIsRefused) {
    writeFormats({format("one", "C")});
    const std::string before = fileBytes(app.FormatsPath);
    int beeps = 0;
    // The callback holds a reference to the local counter, so it is replaced right after the
    // click, before the counter can go out of scope.
    platform::SetBeeper([&] { ++beeps; });
    FormatsDialog dialog(context(), nullptr, 112);
    dialog.show();
    retype(control(&dialog, 309), QStringLiteral("Exp(Col1)"));
    click(control(&dialog, 1));
    platform::SetBeeper({});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Wrong formula format for energy"});
    EXPECT_EQ(messages.boxes[0].caption, "Cannot save format");
    EXPECT_EQ(beeps, 1);
    // The formula is checked before anything is written, so the refusal leaves the file byte for
    // byte as it was.
    EXPECT_EQ(fileBytes(app.FormatsPath), before);
}

TEST_F(FormatsDialogTest, ChoosingAnotherFormatKeepsTheEditsOfTheShownOne) {
    writeFormats({format("one", "C"), format("two", "D")});
    FormatsDialog dialog(context(), nullptr, 112);
    dialog.show();
    auto *names = control<QComboBox>(&dialog, 307);
    retype(names->lineEdit(), QStringLiteral("first"));
    retype(control(&dialog, 306), QStringLiteral("END"));
    EXPECT_TRUE(checked(&dialog, 303)) << "typing into a header edit chooses its kind";
    // Down moves the choice from index 0 to index 1. The edits of the format being left must be
    // taken over at that moment, which shows in item 0 carrying its new name while "two" is
    // displayed.
    names->setFocus();
    gui_test::keyPress(names, Qt::Key_Down);
    EXPECT_EQ(names->currentText(), QStringLiteral("two"));
    EXPECT_EQ(text(&dialog, 311), QStringLiteral("D"));
    EXPECT_EQ(names->itemText(0), QStringLiteral("first"));

    // A format that cannot be kept holds the user on it.
    retype(control(&dialog, 310), QStringLiteral("(B"));
    // Leaving "two" would mean keeping an i0 formula with an unclosed parenthesis, so the choice
    // goes back to index 1. Two boxes come in a fixed order: first the formula at fault, then the
    // format that cannot be saved.
    gui_test::keyPress(names, Qt::Key_Up);
    EXPECT_EQ(names->currentIndex(), 1);
    EXPECT_EQ(names->currentText(), QStringLiteral("two"));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Wrong formula format for i0",
                                                          "Cannot save format  'two '"}));
    // A readable formula releases the user, and OK can then save the earlier edits of the first
    // format too.
    retype(control(&dialog, 310), QStringLiteral("B"));
    click(control(&dialog, 1));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The rename leaves uniqueWord1 at "one", and typing "END" has set header kind 3 along with
    // the text. i1 is not set here although the format was made with "C", so the comparison also
    // relies on the template's own i1 being "C".
    orven::FormatFields first = orven::NewFormatTemplate();
    first.name = "first";
    first.uniqueWord1 = "one";
    first.headerKind = 3;
    first.headerText = "END";
    EXPECT_EQ(platform::ReadProfileString(app.FormatsPath, "Formats", "Format1", ""),
              orven::ComposeFormat(first));
}

TEST_F(FormatsDialogTest, CancelLeavesTheFormatsFileAsItWas) {
    writeFormats({format("one", "C"), format("two", "D")});
    const std::string before = fileBytes(app.FormatsPath);
    FormatsDialog dialog(context(), nullptr, 113);
    dialog.show();
    // Three different pending changes, a move, an edit and a new entry, so that Cancel is shown to
    // drop each kind. The dialog opens with 113 because the first format could not be moved up.
    click(control(&dialog, 325));
    retype(control(&dialog, 313), QStringLiteral("changed"));
    click(control(&dialog, 308));
    click(control(&dialog, 2));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(app.FormatsPath), before);
}

TEST_F(FormatsDialogTest, FormatsFromTheSpectrumDialogRebuildItsFormatList) {
    // The file is written before the dialog is built, so that it can be listed there. Its comment
    // line holds BL-Q, the word the new format will be given to recognise it by.
    writeFile("data/scan.txt", "# BL-Q\n8900 1 2\n8901 1.1 2.1\n");
    std::string start = scratch.file("data/scan.txt");
    int16_t type = 100, mode = 1;
    SpectrumFileDialog dialog(context(), nullptr, false,
                              orven::TypeSetOf({102, 104, 107}, 112, 255), type, mode, start);
    dialog.show();
    auto *list = control<QComboBox>(&dialog, 262);
    // Counted before a format is added, so the later check does not depend on how many types are
    // built in.
    const int builtIn = list->count();
    EXPECT_EQ(list->itemText(0), QStringLiteral("unknown"));
    clickEntry(control<QListWidget>(&dialog, 102), QStringLiteral("scan.txt"));
    EXPECT_EQ(dialog.shownType(), 107) << "three columns, until a format names its header";

    // The click on 105 does not return while the formats dialog is open, so the steps inside that
    // dialog are passed as a callback to run in the meantime.
    const bool accepted = whileModal(
        [](QDialog &formats) {
            retype(control<QComboBox>(&formats, 307)->lineEdit(), QStringLiteral("Beamline Q"));
            // Typing here also selects the header kind that belongs to this edit, so no radio
            // button is clicked.
            retype(control(&formats, 305), QStringLiteral("#"));
            retype(control(&formats, 313), QStringLiteral("BL-Q"));
            retype(control(&formats, 309), QStringLiteral("Col1"));
            retype(control(&formats, 310), QStringLiteral("Col2"));
            retype(control(&formats, 311), QStringLiteral("Col3"));
            click(control(&formats, 1));
        },
        [&] {
            click(control(&dialog, 105));
            return true;
        });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(list->count(), builtIn + 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("Beamline Q"));
    // The file was shown as 107 by its three columns; now that a format matches its header, it
    // becomes 112, the number of the first user format.
    EXPECT_EQ(dialog.shownType(), 112);
    EXPECT_TRUE(control(&dialog, 205)->isEnabled());
}

} // namespace
