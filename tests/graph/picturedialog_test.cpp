// The "Save picture" dialog: the format follows the file name's suffix and the suffix the format,
// OK needs a name, an existing file is replaced only when the user agrees, and its controls are
// named for screen readers.
#include "harness.h"
#include "picturedialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using gui_test::control;
using orven::graph::PictureFormat;

namespace {

// Each test, or each turn of a loop, calls `open` for a dialog of its own. `dialog` is declared
// last and so is destroyed first, while the message recorder and the scratch folder still exist.
class PictureDialogTest : public ::testing::Test {
protected:
    void open(const std::string &path) {
        // Assigning the new dialog destroys the previous one, so pointers to its controls must not
        // be kept across calls. The getters below look the control up each time for that reason.
        dialog = std::make_unique<PictureDialog>(nullptr, path, QSize(420, 310));
        dialog->show();
        QApplication::processEvents();
    }
    QLineEdit *name() { return control<QLineEdit>(dialog.get(), PictureDialog::FileName); }
    QComboBox *format() { return control<QComboBox>(dialog.get(), PictureDialog::Format); }
    QPushButton *ok() { return control<QPushButton>(dialog.get(), PictureDialog::Ok); }
    // Ctrl+A selects the old name and the typing replaces it, so the dialog sees key events as
    // from a user rather than a text set from code.
    void typeName(const QString &text) {
        name()->setFocus();
        QTest::keyClick(name(), Qt::Key_A, Qt::ControlModifier);
        gui_test::typeText(name(), text);
    }

    gui_test::ScratchDir scratch;
    gui_test::MessageRecorder messages;
    std::unique_ptr<PictureDialog> dialog;
};

TEST_F(PictureDialogTest, StartsOnThePathAndTheShownSize) {
    open(scratch.file("plot.svg"));
    EXPECT_EQ(dialog->path(), scratch.file("plot.svg"));
    EXPECT_EQ(dialog->format(), PictureFormat::Svg);
    // This is the picture size that `open` hands to the constructor, which the dialog offers as
    // its starting choice.
    EXPECT_EQ(dialog->size(), QSize(420, 310));
    for (int id : {PictureDialog::FileName, PictureDialog::Format, PictureDialog::Width,
                   PictureDialog::Height})
        EXPECT_FALSE(gui_test::findControl(dialog.get(), id)->accessibleName().isEmpty()) << id;
}

TEST_F(PictureDialogTest, TheFormatAndTheSuffixFollowEachOther) {
    // A name is typed, a key may be pressed in the format box, and `name` and `format` are what
    // the dialog must then show.
    struct Case {
        QString typed;
        int formatKey; // 0: none pressed
        QString name;
        PictureFormat format;
    };
    // The suffix is matched without regard to case and keeps its spelling, as "a.PNG" shows. Down
    // moves from PNG to SVG and Up back again. A known suffix is exchanged and a missing one
    // added, so both "a.png" and "a" end as "a.svg".
    const Case cases[] = {
        {"a.svg", 0, "a.svg", PictureFormat::Svg},
        {"a.PNG", 0, "a.PNG", PictureFormat::Png},
        {"a.png", Qt::Key_Down, "a.svg", PictureFormat::Svg},
        {"a", Qt::Key_Down, "a.svg", PictureFormat::Svg},
        {"a.svg", Qt::Key_Up, "a.png", PictureFormat::Png},
        {"a.picture", Qt::Key_Down, "a.picture", PictureFormat::Svg}, // the user's own suffix
    };
    for (const Case &c : cases) {
        // A fresh dialog on a PNG name gives every case the same start; "a", which has no suffix
        // to go by, relies on the format still being PNG before Down is pressed.
        open(scratch.file("start.png"));
        typeName(scratch.file(c.typed.toStdString()).c_str());
        if (c.formatKey) {
            format()->setFocus();
            QTest::keyClick(format(), static_cast<Qt::Key>(c.formatKey));
        }
        EXPECT_EQ(name()->text().toStdString(), scratch.file(c.name.toStdString()))
            << c.typed.toStdString();
        EXPECT_EQ(dialog->format(), c.format) << c.typed.toStdString();
    }
}

TEST_F(PictureDialogTest, OkNeedsANameAndAgreementToReplaceAFile) {
    const std::string existing = scratch.write("old.png", "old");
    open(existing);
    // A name made only of blanks counts as no name.
    typeName("   ");
    EXPECT_FALSE(ok()->isEnabled());
    typeName(QString::fromStdString(existing));
    ASSERT_TRUE(ok()->isEnabled());

    messages.answerNext(platform::Answer::No);
    gui_test::click(ok());
    // Exactly one question must have been asked. It is an ASSERT because the next line indexes the
    // first box.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "File \"" + existing + "\" already exists.  Overwrite?");
    EXPECT_TRUE(dialog->isVisible()) << "the user may choose another name";

    // The same name is tried again, this time with consent, and only now may the dialog close as
    // accepted.
    messages.answerNext(platform::Answer::Yes);
    gui_test::click(ok());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
