// The data-file editor: the text codec on its own, then the window driven with the keyboard as a
// user mends a file, saves it and closes it, alone or together with the dialog that opened it.
#include "editorwindow.h"

#include "dialogbase.h"
#include "formloader.h"
#include "guiresources.h"
#include "textfilecodec.h"

#include "harness.h"
#include "qtplatform.h"

#include "platform/profile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace gui_test;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

// Offsets behind this line are computed from its size in the save cases below, so its length can
// change without touching an expected value.
const std::string LongLine(1500, '7');

// ---- the codec ----

TEST(TextFileCodec, DecodingAndEncodingGivesTheFileBackInItsOwnForm) {
    using Encoding = TextFileForm::Encoding;
    // `lines` counts the lines of the decoded text, where a final line end opens no further line:
    // "a\rb\r\r" decodes to "a\nb\n", which makes 3, and an empty file still has 1. A file without
    // a line end is expected to report "\n". Some literals are split because a hex escape swallows
    // the hex digits after it, so \xB0 directly followed by C would be read as one escape.
    struct Case {
        std::string bytes;
        Encoding encoding;
        std::string lineEnd;
        bool finalLineEnd;
        int lines;
    } cases[] = {
        {"a\r\n" + LongLine + "\r\nc\r\n", Encoding::Utf8, "\r\n", true, 3},
        {"a\nb\nc", Encoding::Utf8, "\n", false, 3},
        {"a\rb\r\r", Encoding::Utf8, "\r", true, 3},
        {"T\xE9mp \xB0"
         "C\xA0x\r\n1\r\n",
         Encoding::Latin1, "\r\n", true, 2},
        {"E/\xC2\xB5"
         "eV\n",
         Encoding::Utf8, "\n", true, 1},
        {"\xEF\xBB\xBF"
         "bom\n1\n",
         Encoding::Utf8, "\n", true, 2},
        {"1 2\n3\0 4\n"s, Encoding::Utf8, "\n", true, 2},
        {"\n\n", Encoding::Utf8, "\n", true, 2},
        {"", Encoding::Utf8, "\n", false, 1},
        {"one line", Encoding::Utf8, "\n", false, 1},
    };
    for (const Case &c : cases) {
        DecodedTextFile file = decodeTextFile(c.bytes);
        // The failure message gets the first 20 bytes, which keeps the 1500 digits of the long
        // line out of the log.
        const std::string shown = c.bytes.substr(0, 20);
        EXPECT_EQ(file.form.encoding, c.encoding) << shown;
        EXPECT_EQ(file.form.lineEnd, c.lineEnd) << shown;
        EXPECT_EQ(file.form.finalLineEnd, c.finalLineEnd) << shown;
        EXPECT_EQ(file.text.count(u'\n') + 1, c.lines) << shown;
        EXPECT_FALSE(file.text.contains(u'\r')) << shown;
        // The round trip is the real check: the form must hold whatever the text has lost, such as
        // the kind of line end and whether the last line had one, or the bytes differ here.
        EXPECT_EQ(encodeTextFile(file.text, file.form), c.bytes) << shown;
    }
}

TEST(TextFileCodec, ALatin1FileCannotHoldCharactersBeyondLatin1) {
    DecodedTextFile file = decodeTextFile("caf\xE9\n");
    // The final line end is gone from the text and kept in the form, which is why the characters
    // appended below land before it.
    EXPECT_EQ(file.text, QStringLiteral("caf\u00E9"));
    // U+20AC lies above U+00FF, the last character of Latin-1. The encoder must report failure
    // instead of writing a substitute, while U+00FF itself still fits as the single byte FF.
    EXPECT_FALSE(encodeTextFile(file.text + QStringLiteral("\u20AC"), file.form));
    EXPECT_EQ(encodeTextFile(file.text + QStringLiteral("\u00FF"), file.form), "caf\xE9\xFF\n");
}

// ---- the window ----

class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        // The beeper holds a pointer to this fixture, so TearDown has to replace it before the
        // fixture is gone.
        platform::SetBeeper([this] { ++beeps; });
        owner = std::make_unique<QDialog>();
        owner->setWindowTitle(QStringLiteral("Add spectrum"));
        owner->show();
    }
    void TearDown() override {
        // A test may leave its editor open; when none is left, this deletes a null pointer, which
        // does nothing. The editor goes before the owner because it is the owner's child and would
        // otherwise be destroyed along with it.
        delete EditorWindow::current();
        owner.reset();
        flushDeletions();
        platform::SetBeeper({});
    }

    static void flushDeletions() {
        // An object released with deleteLater() lives until its DeferredDelete event is delivered,
        // and the tests run outside an event loop that would do so. The null receiver means the
        // pending deletions of all objects in this thread.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EditorWindow *open(const std::string &path, int line = 0) {
        return EditorWindow::open(owner.get(), path, QFont(), line);
    }
    static QPlainTextEdit *editOf(EditorWindow *editor) {
        return control<QPlainTextEdit>(editor, 200);
    }
    static QAction *saveFileOf(EditorWindow *editor) {
        // The command is found by its object name, so the lookup does not depend on the label;
        // CtrlSSavesAndActivatesTheOwner checks the label.
        auto *action = editor->findChild<QAction *>(QStringLiteral("id111"));
        EXPECT_TRUE(action) << "no Save File command";
        return action;
    }
    static std::string bytesOf(const std::string &path) {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
        return bytes;
    }
    // Types `text` at the end of the caret's line; '\n' is the Return key.
    static void typeAtLineEnd(EditorWindow *editor, const std::string &text) {
        QPlainTextEdit *edit = editOf(editor);
        keyPress(edit, Qt::Key_End);
        // The string is decoded as UTF-8, so an é in a test case arrives as one QChar and is typed
        // as one key. The loop steps through UTF-16 units, so a character outside the basic plane
        // would be split in two.
        for (QChar c : QString::fromStdString(text)) {
            if (c == u'\n')
                keyPress(edit, Qt::Key_Return);
            else
                typeCharacter(edit, c);
        }
    }
    // A character as a keyboard layout gives it, also one beyond ASCII.
    static void typeCharacter(QWidget *edit, QChar c) {
        // Above ASCII no key code is looked up: the event carries Key_unknown with the character
        // as its text, and the text is what the edit field inserts.
        if (c.unicode() < 0x80)
            typeText(edit, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // An editor on a fresh file "data.dat" holding `bytes`, with one letter typed on line 1.
    EditorWindow *modifiedEditor(const std::string &bytes = "1 2\n3 4\n") {
        // The path goes into the fixture so that the test can read the file back with
        // bytesOf(path). With the default bytes the text becomes "1 2x\n3 4". ASSERT macros need a
        // function returning void, so this one uses EXPECT with a null check and leaves the
        // assertion to its callers.
        path = dir.write("data.dat", bytes);
        EditorWindow *editor = open(path);
        EXPECT_TRUE(editor);
        if (editor)
            typeAtLineEnd(editor, "x");
        return editor;
    }
    static bool isOpen(QPointer<EditorWindow> &editor) {
        // Pending deletions run first, so an editor that has been closed and released already
        // counts as gone. The QPointer turns null at that moment, where a plain pointer would
        // dangle in the next line.
        flushDeletions();
        return editor && editor->isVisible() && EditorWindow::current() == editor;
    }

    ScratchDir dir;
    // Collects the message boxes the program asks for in `boxes` and supplies the reply set with
    // answerNext(), so an answer must be set before the action that raises the question.
    MessageRecorder recorder;
    std::unique_ptr<QDialog> owner;
    int beeps = 0;
    std::string path;
};

TEST_F(Editor, SavingAnEditChangesTheFileOnlyWhereTheUserTyped) {
    struct Case {
        const char *name;
        std::string original;
        int line;
        std::string typed;
        size_t at;
        std::string inserted;
    } cases[] = {
        {"CR LF, a long line and a final line end", "first\r\n" + LongLine + "\r\nlast\r\n", 2, "Z",
         7 + LongLine.size(), "Z"},
        {"CR LF, a new line typed", "first\r\n" + LongLine + "\r\nlast\r\n", 1, "\nnew", 5,
         "\r\nnew"},
        {"Latin-1 with a no-break space",
         "T\xE9mp\xA0\xB0"
         "C\r\n1 2\r\n",
         1, "\u00E9", 7, "\xE9"},
        {"LF without a final line end", "a\nbb\nccc", 3, "d\ne", 8, "d\ne"},
        {"CR", "a\rb\r", 2, "\nc", 3, "\rc"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF\xC2\xB5\n1\n", 1, "\u00E9", 5, "\xC3\xA9"},
        {"a NUL byte", "1 2\n3\0 4\n5\n"s, 3, "6", 10, "6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        path = dir.write("data.dat", c.original);
        EditorWindow *editor = open(path, c.line);
        ASSERT_TRUE(editor);
        typeAtLineEnd(editor, c.typed);
        EXPECT_TRUE(editor->isModified());
        saveFileOf(editor)->trigger();
        EXPECT_FALSE(editor->isModified());
        // The expected file is the original with one insertion, so a converted line end, a lost
        // byte-order mark or a no-break space turned into a plain space fails the comparison. The
        // last is a real hazard, since toPlainText() of a Qt text document makes that very
        // replacement.
        std::string expected = c.original;
        expected.insert(c.at, c.inserted);
        EXPECT_EQ(bytesOf(path), expected);
        EXPECT_TRUE(recorder.boxes.empty());
        // The next round needs a window of its own: while this one exists, open() would hand it
        // back and ignore the new file.
        delete editor;
    }
}

TEST_F(Editor, AFileOfNLinesShowsNLinesAndCountsAsUnchanged) {
    for (const std::string &bytes : {"1\n2\n3\n"s, "1\n2\n3"s, "1\r\n2\r\n\r\n"s}) {
        path = dir.write("lines.dat", bytes);
        EditorWindow *editor = open(path);
        ASSERT_TRUE(editor);
        // A final line end kept in the text would show as a fourth, empty block in the first file.
        // The last file does have an empty third line, and that one must survive.
        EXPECT_EQ(editOf(editor)->blockCount(), 3) << bytes;
        EXPECT_FALSE(editor->isModified()) << bytes;
        delete editor;
    }
}

TEST_F(Editor, SaveFileWithoutAChangeLeavesTheFileUntouched) {
    path = dir.write("data.dat", "1 2\r\n3\t4\xA0\r\n");
    // A day back is far enough that a rewrite would leave a clearly different time, even where the
    // file system stores times coarsely. Comparing the bytes alone would miss a rewrite with the
    // same content.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(path, old);
    EditorWindow *editor = open(path, 2);
    ASSERT_TRUE(editor);
    keyPress(editOf(editor), Qt::Key_End);
    keyPress(editOf(editor), Qt::Key_Up);
    EXPECT_FALSE(editor->isModified()) << "moving the caret changes nothing";
    saveFileOf(editor)->trigger();
    EXPECT_EQ(bytesOf(path), "1 2\r\n3\t4\xA0\r\n");
    EXPECT_EQ(fs::last_write_time(path), old) << "the file was written again";
}

TEST_F(Editor, CtrlSSavesAndActivatesTheOwner) {
    EditorWindow *editor = modifiedEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(saveFileOf(editor)->text(), QStringLiteral("Save File"));
    editor->activateWindow();
    // Activation comes from the window system after a delay, and the Ctrl+S shortcut reaches the
    // command only in the active window, so the test waits before pressing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editOf(editor), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bytesOf(path), "1 2x\n3 4\n");
    // The owner too becomes active some time after the save, hence polling instead of a single
    // look.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == owner.get(); }));
}

TEST_F(Editor, TheCaptionFollowsTheCaretLine) {
    path = dir.write("data.dat", "1\n2\n3\n4\n5\n");
    EditorWindow *editor = open(path);
    ASSERT_TRUE(editor);
    const QString file = QString::fromStdString(path);
    EXPECT_EQ(editor->windowTitle(), file + QStringLiteral(" (line #1)"));
    keyPress(editOf(editor), Qt::Key_Down);
    keyPress(editOf(editor), Qt::Key_Down);
    EXPECT_EQ(editor->windowTitle(), file + QStringLiteral(" (line #3)"));
    typeText(editOf(editor), QStringLiteral("abc"));
    // Typing and moving sideways change the column but not the line, so the caption must still say
    // 3.
    keyPress(editOf(editor), Qt::Key_Left);
    EXPECT_EQ(editor->windowTitle(), file + QStringLiteral(" (line #3)"));
    QTest::mouseClick(editOf(editor)->viewport(), Qt::LeftButton, Qt::NoModifier,
                      editOf(editor)->cursorRect(editOf(editor)->textCursor()).center() +
                          QPoint(0, editOf(editor)->fontMetrics().lineSpacing()));
    EXPECT_EQ(editor->windowTitle(), file + QStringLiteral(" (line #4)")) << "a click moves it";
}

TEST_F(Editor, OpensAtTheLineItIsGiven) {
    path = dir.write("data.dat", "1\n2\n3\n4\n5\n");
    // The file has 5 lines: 4 is reached as given, and 9 lies beyond the end and is held at the
    // last line.
    for (int line : {4, 9}) {
        EditorWindow *editor = open(path, line);
        ASSERT_TRUE(editor);
        const int shown = std::min(line, 5);
        EXPECT_EQ(editOf(editor)->textCursor().blockNumber(), shown - 1);
        EXPECT_EQ(editOf(editor)->textCursor().positionInBlock(), 0);
        EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" (line #%1)").arg(shown)));
        delete editor;
    }
}

TEST_F(Editor, ASecondOpeningKeepsTheFirstWindow) {
    const std::string first = dir.write("first.dat", "first\n");
    const std::string second = dir.write("second.dat", "second\n");
    EditorWindow *editor = open(first);
    ASSERT_TRUE(editor);
    // The second call returns the window already open and drops both its path and its line; the
    // checks below make sure that the text is still the first file's and that no second child was
    // created.
    EXPECT_EQ(open(second, 1), editor);
    EXPECT_EQ(EditorWindow::current(), editor);
    EXPECT_EQ(editor->path(), first);
    EXPECT_EQ(editOf(editor)->toPlainText(), QStringLiteral("first"));
    EXPECT_EQ(owner->findChildren<EditorWindow *>().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([editor] { return QApplication::activeWindow() == editor; }));
}

TEST_F(Editor, OnlyAnExistingRegularFileOpens) {
    // This file gives "*.dat" something to match, so the name would open a file if it were treated
    // as a pattern.
    dir.write("a.dat", "1\n");
    for (const std::string &name : {"*.dat"s, ""s, "missing.dat"s}) {
        EXPECT_FALSE(open(dir.file(name))) << name;
        EXPECT_FALSE(EditorWindow::current()) << name;
    }
    // One beep for each of the three refused names.
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(owner->findChildren<EditorWindow *>().empty());
}

TEST_F(Editor, IsASeparateWindowOfTheOwnerInTheRightHalfOfTheScreen) {
    QFont font = QApplication::font();
    font.setPointSize(17);
    path = dir.write("data.dat", "1\n");
    // Called directly because the fixture's open() passes a default font, and the size of 17 has
    // to show up in the edit field.
    QPointer<EditorWindow> editor = EditorWindow::open(owner.get(), path, font);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isWindow());
    EXPECT_EQ(editor->parentWidget(), owner.get());
    EXPECT_EQ(editOf(editor)->font().pointSize(), 17);
    const QRect area = owner->screen()->availableGeometry();
    const QRect frame = editor->frameGeometry();
    // The frame is measured, title bar and borders included. QRect::right() is left + width - 1,
    // on both sides of the next comparison, so the two agree without a correction.
    EXPECT_EQ(frame.left(), area.left() + area.width() / 2);
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_GT(frame.top(), area.top()) << "leaves the caption of a window at the top free";
    EXPECT_LT(frame.bottom(), area.bottom());
    // The editor is a child of the owner and dies inside this call, so no flushDeletions() is
    // needed before the pointer is checked. current() must forget it as well.
    owner.reset();
    EXPECT_FALSE(editor) << "the editor goes with its owner";
    EXPECT_FALSE(EditorWindow::current());
}

// Closing a changed editor, by itself or with its owner, and the user's answer.
TEST_F(Editor, ClosingAChangedEditorAsks) {
    enum class Closer { Editor, Owner };
    struct Case {
        Closer closer;
        Answer answer;
        bool staysOpen, written;
    } cases[] = {
        {Closer::Editor, Answer::Cancel, true, false}, {Closer::Editor, Answer::No, false, false},
        {Closer::Editor, Answer::Yes, false, true},    {Closer::Owner, Answer::Cancel, true, false},
        {Closer::Owner, Answer::No, false, false},     {Closer::Owner, Answer::Yes, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.closer == Closer::Owner ? "owner " : "editor ")
                                        << static_cast<int>(c.answer));
        // A round in which the owner closed has left it hidden.
        owner->show();
        QPointer<EditorWindow> editor = modifiedEditor();
        ASSERT_TRUE(editor);
        recorder.boxes.clear();
        recorder.answerNext(c.answer);
        if (c.closer == Closer::Owner)
            owner->close();
        else
            editor->close();
        // Fatal, because the next line takes the first box.
        ASSERT_EQ(recorder.boxes.size(), 1u);
        const platform::MessageRequest &box = recorder.boxes[0];
        // The question belongs to the editor even if the owner is the one being closed. This has
        // to stand before isOpen(), which runs pending deletions and may turn the pointer null.
        EXPECT_EQ(box.owner, platform::qt::HandleOf(editor));
        EXPECT_EQ(box.text, "Save the changes to " + path + "?");
        EXPECT_EQ(box.caption, "Edit");
        EXPECT_EQ(box.icon, Icon::Question);
        EXPECT_EQ(box.buttons, Buttons::YesNoCancel);
        EXPECT_EQ(isOpen(editor), c.staysOpen);
        // The owner disappears only when it was the one closed and the answer let it go: Owner
        // with No gives false || false, while Owner with Cancel stays visible.
        EXPECT_EQ(owner->isVisible(), c.staysOpen || c.closer == Closer::Editor);
        EXPECT_EQ(bytesOf(path), c.written ? "1 2x\n3 4\n" : "1 2\n3 4\n");
        // After Cancel the editor is still open and would be returned to the next round with its
        // old change; after the other answers the pointer is null and this does nothing.
        delete editor;
    }
}

TEST_F(Editor, AnUnchangedEditorClosesWithoutAskingAndActivatesTheOwner) {
    path = dir.write("data.dat", "1\n");
    QPointer<EditorWindow> editor = open(path);
    ASSERT_TRUE(editor);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    editor->close();
    EXPECT_FALSE(isOpen(editor));
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == owner.get(); }));
    editor = open(path);
    owner->close();
    EXPECT_FALSE(isOpen(editor)) << "it closes with its owner";
    EXPECT_TRUE(recorder.boxes.empty());
}

// A dialog that finishes with OK or Cancel hides without a close event; the changes cannot be
// kept open with it, so the editor asks only whether to save them.
TEST_F(Editor, AnOwnerThatFinishesTakesTheEditorAlong) {
    // Cancel is missing on purpose, as the box offers just Yes and No here. The owner is shown
    // again in each round because accept() has hidden it.
    for (Answer answer : {Answer::Yes, Answer::No}) {
        owner->show();
        QPointer<EditorWindow> editor = modifiedEditor();
        ASSERT_TRUE(editor);
        recorder.boxes.clear();
        recorder.answerNext(answer);
        owner->accept();
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].buttons, Buttons::YesNo);
        EXPECT_FALSE(isOpen(editor));
        EXPECT_EQ(bytesOf(path), answer == Answer::Yes ? "1 2x\n3 4\n" : "1 2\n3 4\n");
    }
}

TEST_F(Editor, AnOwnerCanAskBeforeItFinishes) {
    QPointer<EditorWindow> editor = modifiedEditor();
    ASSERT_TRUE(editor);
    QDialog stranger;
    // True means that the dialog may go on finishing. A dialog that does not own the editor gets
    // it at once, without a question and with the editor left open.
    EXPECT_TRUE(EditorWindow::closeWithOwner(&stranger)) << "not the editor's owner";
    EXPECT_TRUE(recorder.boxes.empty());
    recorder.answerNext(Answer::Cancel);
    EXPECT_FALSE(EditorWindow::closeWithOwner(owner.get()));
    EXPECT_TRUE(isOpen(editor));
    recorder.answerNext(Answer::Yes);
    EXPECT_TRUE(EditorWindow::closeWithOwner(owner.get()));
    EXPECT_FALSE(isOpen(editor));
    EXPECT_EQ(bytesOf(path), "1 2x\n3 4\n");
    // One box for each call made with the real owner, none for the stranger.
    EXPECT_EQ(recorder.boxes.size(), 2u);
}

TEST_F(Editor, ADialogOfTheProgramStaysOpenWhileItsEditorRefusesToClose) {
    FormLoader loader({});
    GuiResources resources;
    auto dialog = std::make_unique<DialogBase>(loader, 1, resources, nullptr);
    dialog->show();
    path = dir.write("data.dat", "1 2\n");
    QPointer<EditorWindow> editor = EditorWindow::open(dialog.get(), path, QFont());
    ASSERT_TRUE(editor);
    typeAtLineEnd(editor, "x");
    recorder.answerNext(Answer::Cancel);
    // A plain QDialog would hide at once on reject(). DialogBase lets the editor object first, so
    // Cancel leaves both windows open and the next reject() asks again.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible()) << "Cancel keeps the dialog open";
    EXPECT_TRUE(isOpen(editor));
    recorder.answerNext(Answer::No);
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(isOpen(editor));
    EXPECT_EQ(bytesOf(path), "1 2\n");
}

TEST_F(Editor, AFailedWriteKeepsTheTextAndTheChange) {
    QPointer<EditorWindow> editor = modifiedEditor();
    ASSERT_TRUE(editor);
    // An injected fault hits one write and is then used up: the test sets another for the second
    // failure, and the last save succeeds without any reset.
    platform::InjectWriteFault(platform::WriteFault::Rename);
    saveFileOf(editor)->trigger();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "Cannot write the file " + path);
    EXPECT_EQ(recorder.boxes[0].caption, "Editor error");
    EXPECT_EQ(recorder.boxes[0].icon, Icon::Exclamation);
    EXPECT_EQ(recorder.boxes[0].owner, platform::qt::HandleOf(editor));
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(editOf(editor)->toPlainText(), QStringLiteral("1 2x\n3 4"));
    // The old content must be intact after the failure, neither cut short nor partly replaced.
    EXPECT_EQ(bytesOf(path), "1 2\n3 4\n");

    // Yes to the question on closing, and the write fails again: the editor stays.
    platform::InjectWriteFault(platform::WriteFault::Write);
    recorder.answerNext(Answer::Yes);
    editor->close();
    EXPECT_TRUE(isOpen(editor));
    EXPECT_EQ(bytesOf(path), "1 2\n3 4\n");
    saveFileOf(editor)->trigger();
    EXPECT_EQ(bytesOf(path), "1 2x\n3 4\n");
}

TEST_F(Editor, ALatin1FileRefusesCharactersItCannotHold) {
    QPointer<EditorWindow> editor = modifiedEditor("caf\xE9\n");
    ASSERT_TRUE(editor);
    // The caret still stands behind the x typed by modifiedEditor(), so the text is now "caféx€".
    typeCharacter(editOf(editor), QChar(0x20AC));
    saveFileOf(editor)->trigger();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].caption, "Editor error");
    EXPECT_TRUE(editor->isModified());
    // The save is refused as a whole: not even the x, which Latin-1 could hold, reaches the file.
    EXPECT_EQ(bytesOf(path), "caf\xE9\n");
}

TEST_F(Editor, SavingThroughALinkWritesTheLinkedFile) {
    const std::string target = dir.write("target.dat", "1 2\n");
    path = dir.file("link.dat");
    fs::create_symlink(target, path);
    EditorWindow *editor = open(path);
    ASSERT_TRUE(editor);
    typeAtLineEnd(editor, "x");
    saveFileOf(editor)->trigger();
    // Replacing the file at the link's own path would turn the link into a regular file and leave
    // the target with its old content.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(bytesOf(target), "1 2x\n");
}

} // namespace
