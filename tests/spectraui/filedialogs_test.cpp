// The file dialogs driven through their controls: the start path's listing and remembered
// entry, moving into a directory, saving with the case of a typed name and without touching
// an old file, long paths, the column check of three-column files with the editor it opens,
// "Add spectra" with separate columns, the project dialog and the output dialog's choices.
#include "dialog_support.h"

#include "spectra/ui/choosesavefile.h"
#include "spectra/ui/openprojectdialog.h"
#include "spectra/ui/outputdialog.h"
#include "spectra/ui/spectrumfiledialog.h"

#include "editorwindow.h"
#include "lfn/paths.h"
#include "spectra/formatfields.h"
#include "spectra/output.h"

#include "platform/files.h"
#include "platform/profile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>

#include <climits>
#include <sys/stat.h>
#include <utime.h>

using namespace dialog_test;
using gui_test::click;
using gui_test::control;
using platform::Answer;

namespace {

// Sends clicks and typing to dialog controls found by their numeric ids, then checks the widgets,
// the recorded message boxes, the caller's variables and the bytes on disk. FileDialogs lays out a
// small data directory, and SavingOver adds an existing output file with the settings that name
// it. A spectrum dialog writes its choice back through the start, type and mode given to it, so
// tests read the result there after OK. ChooseSaveFile blocks until its dialog closes and is
// therefore run through whileModal. An answer to a message box has to be queued with answerNext
// before the click that raises the box.
const orven::TypeSet SpectrumFiles = orven::TypeSetOf({102, 104, 107}, 112, 255);

// Raw bytes, so comparisons see line ends such as \r\n exactly as they lie on disk.
std::string fileBytes(const std::string &path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// Whole seconds are enough here, because SavingOver sets the old file's time far into the past.
// The struct starts zeroed, so a failed stat gives 0, which cannot pass for the expected
// 1000000000.
time_t modifiedTime(const std::string &path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mtime;
}

// <scratch>/data with fe.dat, fe2.dat, notes.txt and the subdirectory sub.
class FileDialogs : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the rest
        // would run on a fixture that was not fully set up.
        if (IsSkipped())
            return;
        // Creates data as well as sub, since create_directories makes the missing parents too.
        std::filesystem::create_directories(scratch.path() / "data/sub");
        writeFile("data/fe.dat", "E mu\n8900 0.1\n8901 0.2\n");
        writeFile("data/fe2.dat", "E mu\n8900 0.1\n8901 0.2\n");
        writeFile("data/notes.txt", "notes\n");
        writeFile("data/sub/inner.dat", "E mu\n8900 0.1\n8901 0.2\n");
        // Kept without a trailing slash; tests append "/name" to it and compare it directly with
        // the browser's directory.
        data = scratch.file("data");
    }

    /// A replace dialog on `path`, shown.
    std::unique_ptr<SpectrumFileDialog> replaceDialog(const std::string &path) {
        // The path goes into the member first because the dialog stores the chosen file back into
        // start on OK. A local variable would be gone by the time the returned dialog is used.
        start = path;
        // The third argument tells replacing from adding: false gives "Replace a spectrum" here,
        // true gives "Add spectra" in the test with separate columns.
        auto dialog = std::make_unique<SpectrumFileDialog>(context(), nullptr, false, SpectrumFiles,
                                                           type, mode, start);
        dialog->show();
        return dialog;
    }

    std::string data;
    std::string start;
    // Type 100 is what the dialog shows for a file it does not recognise, so a test that finds
    // another value after OK knows that the dialog wrote it.
    int16_t type = 100, mode = 1;
};

TEST_F(FileDialogs, TheStartPathListsItsPatternWithTheStartFileInTheRememberedColour) {
    auto dialog = replaceDialog(data + "/fe.dat");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Replace a spectrum"));
    // The edit starts with a pattern made from the start file's extension, not with its name. That
    // pattern keeps notes.txt out of the list below, although it lies in the same directory.
    EXPECT_EQ(control<QLineEdit>(dialog.get(), 100)->text(), QStringLiteral("*.dat"));
    auto *files = control<QListWidget>(dialog.get(), 102);
    EXPECT_EQ(entries(files), (std::vector<std::string>{"fe.dat", "fe2.dat"}));
    EXPECT_EQ(entries(control<QListWidget>(dialog.get(), 103)),
              (std::vector<std::string>{"[..]", "[sub]"}));
    // The tool tip holds the full path, because the label's own text may be shortened to fit.
    EXPECT_EQ(control<QLabel>(dialog.get(), 101)->toolTip().toStdString(), data);

    const QColor red(192, 0, 0);
    QListWidgetItem *fe = entry(files, QStringLiteral("fe.dat"));
    QListWidgetItem *fe2 = entry(files, QStringLiteral("fe2.dat"));
    // Both pointers are dereferenced next, so a missing entry has to end the test here.
    ASSERT_TRUE(fe && fe2);
    EXPECT_EQ(fe->foreground().color(), red);
    EXPECT_EQ(fe2->foreground().color(), dialog->normalColour());
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    // The viewport is grabbed rather than the list widget, because visualItemRect gives rectangles
    // in viewport coordinates.
    const QImage picture = gui_test::grab(files->viewport());
    // An item's foreground is only a request to the style, so red pixels are counted in the
    // picture itself: some in the row of fe.dat, none in that of fe2.dat.
    EXPECT_GT(gui_test::countPixels(picture, red, files->visualItemRect(fe)), 0);
    EXPECT_EQ(gui_test::countPixels(picture, red, files->visualItemRect(fe2)), 0);

    // The blank switch at the top right turns the seconds of the time column on and off.
    ASSERT_FALSE(dialog->look().showSeconds);
    click(control(dialog.get(), 280));
    EXPECT_TRUE(dialog->look().showSeconds);
}

TEST_F(FileDialogs, ASubdirectoryTypedThenOkMovesTheListsAndKeepsTheDialogOpen) {
    // Moving through directories in the dialog must not change the working directory of the
    // process, so it is noted here and compared after each move.
    const std::string cwd = orven::CurrentDirectory();
    auto dialog = replaceDialog(data + "/fe.dat");
    QWidget *name = control(dialog.get(), 100);
    retype(name, QStringLiteral("sub/"));
    click(control(dialog.get(), 1));
    EXPECT_TRUE(dialog->isVisible());
    // Zero is also the result of a rejected dialog, so this check means "not accepted" and needs
    // the visibility check before it to show that the dialog is still open.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(dialog->browser().directory(), data + "/sub");
    // After the move the edit holds the pattern again instead of the typed "sub/", and the new
    // directory is listed by it.
    EXPECT_EQ(control<QLineEdit>(dialog.get(), 100)->text(), QStringLiteral("*.dat"));
    EXPECT_EQ(entries(control<QListWidget>(dialog.get(), 102)),
              std::vector<std::string>{"inner.dat"});
    EXPECT_EQ(orven::CurrentDirectory(), cwd);

    // A double click on ".." moves back up.
    clickEntry(control<QListWidget>(dialog.get(), 103), QStringLiteral("[..]"), true);
    EXPECT_EQ(dialog->browser().directory(), data);
    EXPECT_EQ(orven::CurrentDirectory(), cwd);
}

TEST_F(FileDialogs, AFileIsChosenByTheBytesOfItsListedName) {
    // The single byte E9 is é in Latin-1 but not valid UTF-8. Turning the shown text back into a
    // file name as UTF-8 would give the bytes C3 A9 and so name a different file.
    const std::string latin1 = "f\xE9.dat";
    writeFile("data/" + latin1, "E mu\n8900 0.1\n8901 0.2\n");
    auto dialog = replaceDialog(data + "/fe.dat");
    auto *files = control<QListWidget>(dialog.get(), 102);
    clickEntry(files, QStringLiteral("f\u00E9.dat"));
    EXPECT_EQ(control<QLineEdit>(dialog.get(), 100)->text(), QStringLiteral("f\u00E9.dat"));
    EXPECT_EQ(control<QComboBox>(dialog.get(), 262)->currentText(),
              QStringLiteral("Two-column file: E,mu"));
    click(control(dialog.get(), 1));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The path must carry the original byte E9, although the list and the edit show the name as
    // the Unicode text "é".
    EXPECT_EQ(start, data + "/" + latin1);
    EXPECT_EQ(type, 102);
}

TEST_F(FileDialogs, ASaveKeepsTheTypedCaseAndCreatesNothing) {
    // The same "Project" entry serves twice: its directory is where the dialog starts, and the
    // chosen path is remembered in it afterwards.
    platform::WriteProfileString(app.SettingsPath, "Directories", "Project", data + "/fe.dat");
    std::string path;
    bool chosen = whileModal(
        [](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Save Project as"));
            // Differs from the existing fe.dat only in case. Matching names without regard to case
            // would return the old file or ask about overwriting it.
            retype(control(&d, 100), QStringLiteral("Fe.DAT"));
            click(control(&d, 1));
        },
        [&] { return ChooseSaveFile(context(), nullptr, "Project", path); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(path, data + "/Fe.DAT");
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Directories", "Project", ""),
              data + "/Fe.DAT");
    EXPECT_FALSE(orven::PathExists(path)) << "choosing a file must not create it";
    // No question about overwriting may appear, as Fe.DAT and fe.dat are different files here.
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(FileDialogs, APathOf300CharactersIsListedAndChosen) {
    std::string deep = "data";
    // Each round adds a slash and 40 letters. The path has to grow through many short names,
    // because file systems also limit a single name, commonly to 255 bytes.
    while ((scratch.path() / deep).string().size() < 290)
        deep += "/" + std::string(40, 'l');
    const std::string file = writeFile(deep + "/long.dat", "E mu\n8900 0.1\n8901 0.2\n");
    ASSERT_GE(file.size(), 300u);
    auto dialog = replaceDialog(file);
    QApplication::processEvents();
    // The directory label drops names from the left until the path fits.
    const QString label = control<QLabel>(dialog.get(), 101)->text();
    // The "/-/" stands where names were dropped. The last directory name must survive whole, which
    // the next check covers.
    EXPECT_TRUE(label.contains(QStringLiteral("/-/"))) << label.toStdString();
    EXPECT_TRUE(label.endsWith(QString(40, u'l'))) << label.toStdString();
    auto *files = control<QListWidget>(dialog.get(), 102);
    clickEntry(files, QStringLiteral("long.dat"));
    click(control(dialog.get(), 1));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(start, file);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(FileDialogs, APathTooLongForTheSystemIsRefusedWithItsMessage) {
    auto dialog = replaceDialog(data + "/fe.dat");
    // One character more than the system's limit: with a directory of 30 characters and a PATH_MAX
    // of 4096, room is 4066, and 30 + 1 for the slash + 4066 gives 4097.
    const int room = PATH_MAX - static_cast<int>(data.size());
    retype(control(dialog.get(), 100), QString(room, u'n'));
    click(control(dialog.get(), 1));
    EXPECT_TRUE(dialog->isVisible());
    // Guards the indexing below: with no box recorded, boxes[0] would read past the end.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(
        messages.boxes[0].text.starts_with("Too long file path. Sorry, I cannot handle it."));
    EXPECT_EQ(messages.boxes[0].caption, "Oops...");
    // The refused path does not leave the browser in the old directory; it stands at the root
    // afterwards.
    EXPECT_EQ(dialog->browser().directory(), "/");
}

TEST_F(FileDialogs, ThreeColumnEnergiesThatFallAskToOpenTheEditorAtTheRow) {
    // The energies rise from 8900 to 8903 and then fall to 8899. That is the fifth data row,
    // counted from 1 without the title line.
    writeFile("data/currents.dat", "E i0 i1\r\n8900 1 2\r\n8901 1 2\r\n8902 1 2\r\n"
                                   "8903 1 2\r\n8899 1 2\r\n8904 1 2\r\n");
    auto dialog = replaceDialog(data + "/currents.dat");
    clickEntry(control<QListWidget>(dialog.get(), 102), QStringLiteral("currents.dat"));
    EXPECT_EQ(dialog->shownType(), 107);
    EXPECT_TRUE(control(dialog.get(), 205)->isEnabled());
    // Queued before the click, because the question is asked and answered while OK is being
    // handled.
    messages.answerNext(Answer::Yes);
    click(control(dialog.get(), 1));
    ASSERT_EQ(messages.boxes.size(), 1u);
    const std::string &question = messages.boxes[0].text;
    // The row number is padded with blanks to a fixed width, hence the three spaces before the 5.
    EXPECT_TRUE(question.ends_with("row   5. Fix it now?")) << question;
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_EQ(messages.boxes[0].buttons, platform::Buttons::YesNo);
    // Answering Yes opens the editor but does not accept the file, so the dialog stays for another
    // try once the rows are mended.
    EXPECT_TRUE(dialog->isVisible());

    EditorWindow *editor = EditorWindow::current();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->path(), data + "/currents.dat");
    auto *text = editor->findChild<QPlainTextEdit *>(QStringLiteral("id200"));
    ASSERT_TRUE(text);
    // Line 0 is the title; the caret stands at data line 4, the last that still rose.
    EXPECT_EQ(text->textCursor().blockNumber(), 4);
    EXPECT_EQ(text->textCursor().block().text(), QStringLiteral("8903 1 2"));
    // The editor belongs to the check that opened it and goes when the dialog is closed. Pending
    // events are processed before asking, so that a queued close has taken effect.
    dialog->reject();
    QApplication::processEvents();
    EXPECT_FALSE(EditorWindow::current());
}

TEST_F(FileDialogs, AddingWithASeparateColumnFormatAppendsOneSpectrumPerColumn) {
    // Fields not set below keep the example's values, among them the energy "A", the first column,
    // which also fits the files written here.
    orven::FormatFields f = orven::ExampleFormat();
    f.name = "Beamline";
    f.headerKind = 2;
    f.headerText = "#";
    f.uniqueWord1 = "BL-X";
    f.i0 = "Col2";
    // With separate columns the range Col2 to Col4 takes the place of the i1 formula, and each
    // column in it becomes a spectrum of its own.
    f.separateColumns = true;
    f.firstColumn = "Col2";
    f.lastColumn = "Col4";
    // Written before the dialog is made, so that the .scan files can be recognised by their word
    // BL-X. Position Format1 corresponds to type 112, which is checked after OK.
    platform::WriteProfileString(app.FormatsPath, "Formats", "Format1", orven::ComposeFormat(f));
    for (const char *name : {"a.scan", "b.scan", "c.scan"})
        writeFile(std::string("data/") + name, "# BL-X scan\n8900 1 2 3 4\n8901 1.1 2.1 3.1 4.1\n");
    start = data + "/a.scan";
    type = 100;
    SpectrumFileDialog dialog(context(), nullptr, true, SpectrumFiles, type, mode, start);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add spectra"));
    auto *files = control<QListWidget>(&dialog, 102);
    ASSERT_EQ(files->count(), 3);
    clickEntry(files, QStringLiteral("a.scan"));
    EXPECT_EQ(control<QComboBox>(&dialog, 262)->currentText(), QStringLiteral("Beamline"));
    files->selectAll();
    click(control(&dialog, 1));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(type, 112);
    // Three selected files with three columns each give nine spectra.
    ASSERT_EQ(app.Spectra.count(), 9);
    for (int i = 0; i < 9; ++i) {
        // The spectra are grouped by file and then run through the columns. For i = 5, 5 / 3 = 1
        // picks b.scan and 5 % 3 = 2 picks column D.
        EXPECT_EQ(app.Spectra.at(i).FullPath, data + "/" + "abc"[i / 3] + ".scan");
        EXPECT_EQ(app.Spectra.at(i).SeparateColumn, "BCD"[i % 3]);
    }
}

TEST_F(FileDialogs, FormatsCanBeDefinedWheneverUserFormatsAreAllowed) {
    auto dialog = replaceDialog(data + "/fe.dat");
    EXPECT_TRUE(control(dialog.get(), 105)->isEnabled()) << "no user format yet, but allowed";
    start = data + "/fe.dat";
    // The set holds type 102 alone, without the range from 112 up that SpectrumFiles has for user
    // formats. That disables the button, not the lack of stored formats.
    SpectrumFileDialog correction(context(), nullptr, false, orven::TypeSetOf({102}), type, mode,
                                  start);
    EXPECT_FALSE(control(&correction, 105)->isEnabled());
    EXPECT_EQ(control<QComboBox>(&correction, 262)->count(), 2);
}

TEST_F(FileDialogs, UnknownStaysOpenAndModeButtonsFollowTheType) {
    auto dialog = replaceDialog(data + "/notes.txt");
    clickEntry(control<QListWidget>(dialog.get(), 102), QStringLiteral("notes.txt"));
    EXPECT_EQ(dialog->shownType(), 100);
    EXPECT_FALSE(control(dialog.get(), 205)->isEnabled());
    // An unrecognised file leaves no mode selected, so a disabled button must not stay checked
    // from an earlier type.
    EXPECT_FALSE(control<QRadioButton>(dialog.get(), 205)->isChecked());
    // OK offers a format of the file's own; a file without numbers cannot have one.
    messages.answerNext(platform::Answer::No);
    click(control(dialog.get(), 1));
    EXPECT_TRUE(dialog->isVisible());
    messages.answerNext(platform::Answer::Yes);
    click(control(dialog.get(), 1));
    EXPECT_TRUE(dialog->isVisible());
    // The whole list is compared. The first click adds one question, answered No; the second adds
    // the same question, answered Yes, and then the refusal, as notes.txt holds only a word.
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{
                  "Unknown data file format\n\nDefine a format for files like this one?",
                  "Unknown data file format\n\nDefine a format for files like this one?",
                  "The file holds no line of numbers to define a format by"}));
}

TEST_F(FileDialogs, TheProjectDialogTakesOnlyProjects) {
    writeFile("data/work.orp", "[Spectra]\r\nCount=0\r\n");
    OpenProjectDialog dialog(context(), nullptr, data + "/work.orp");
    // Needed before the visibility checks: children of a dialog that is not shown count as
    // invisible, and the loop would pass whatever the dialog had hidden.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open project"));
    for (int id : {205, 206, 55, 50, 105, 262})
        EXPECT_FALSE(control(&dialog, id)->isVisible()) << id;
    EXPECT_EQ(FileDialog::openDataDialog(), &dialog);
    // An existing spectrum file is typed, so the refusal comes from its content and not from a
    // missing file.
    retype(control(&dialog, 100), QStringLiteral("fe.dat"));
    click(control(&dialog, 1));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Wrong project file format"});
    EXPECT_TRUE(dialog.isVisible());
    retype(control(&dialog, 100), QStringLiteral("work.orp"));
    click(control(&dialog, 1));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenPath(), data + "/work.orp");
}

TEST_F(FileDialogs, TheOutputChoicesFollowWhichSpectraAreSaved) {
    for (int n = 0; n < 2; ++n)
        app.Spectra.append(orven::CreateSpectrum("fe.dat", orven::SpectrumKind::Full,
                                                 app.DefaultSpectrum.get(), data + "/fe.dat"));
    // Type 107 is the three-column kind, which has measured currents. Only the second spectrum
    // gets it, so the choice in control 156 shows which spectrum the dialog looks at.
    app.Spectra.at(1).FileType = 107;
    orven::OutputOptions options;
    // Index 1 makes the second spectrum, the one with currents, the current one.
    const orven::OutputSource source{app.Spectra, 1, false};
    OutputDialog dialog(context(), nullptr, data + "/out.dat", options, source);
    dialog.show();
    auto *common = control<QRadioButton>(&dialog, 153);
    EXPECT_TRUE(control<QRadioButton>(&dialog, 151)->isChecked());
    EXPECT_FALSE(common->isEnabled());
    EXPECT_TRUE(control(&dialog, 156)->isEnabled()) << "the current spectrum has currents";
    // Switching from the current spectrum to the whole list makes a common energy column possible,
    // and makes the first spectrum decide whether currents are offered.
    tick(control(&dialog, 152));
    EXPECT_TRUE(common->isEnabled());
    EXPECT_FALSE(control(&dialog, 156)->isEnabled()) << "the first spectrum has none";
    tick(common);
    // Going back to one spectrum while the common column is chosen must not leave a disabled
    // button checked: the choice falls to 154 and the option is cleared with it.
    tick(control(&dialog, 151));
    EXPECT_FALSE(common->isEnabled());
    EXPECT_FALSE(common->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&dialog, 154)->isChecked());
    EXPECT_FALSE(options[orven::OutputOption::CommonEnergyColumn]);
}

// An existing output file and the settings that chose it.
class SavingOver : public FileDialogs {
protected:
    void SetUp() override {
        FileDialogs::SetUp();
        if (IsSkipped())
            return;
        old = writeFile("data/out.dat", "old output\r\n");
        // A time far in the past, so that even a rewrite with the same bytes, or one within the
        // same second as the setup, would show.
        const utimbuf times{1000000000, 1000000000};
        utime(old.c_str(), &times);
        writeFile("orven.ini", "[Directories]\r\nOutput file=" + old +
                                   "\r\n[OutputFormat]\r\nFinalMu=1\r\nFit=0\r\n");
        // Read after the settings are written, so that later comparisons see only what the dialog
        // changed.
        settingsBefore = fileBytes(app.SettingsPath);
        auto s = orven::CreateSpectrum("fe.dat", orven::SpectrumKind::Full,
                                       app.DefaultSpectrum.get(), data + "/fe.dat");
        // Index range and working range are set by hand to points 0 to 2, giving the writer a
        // range to put out.
        s->LastIndex = 2;
        s->Params.WorkFirst = 0;
        s->Params.WorkLast = 2;
        app.Spectra.append(std::move(s));
    }

    /// Chooses out.dat in the output dialog, with "final mu" switched off and "initial mu" on.
    bool choose(Answer overwrite) {
        // The question about overwriting comes up inside the last click of the steps, so its
        // answer is queued before the dialog opens.
        messages.answerNext(overwrite);
        return whileModal(
            [](QDialog &d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Make output file"));
                EXPECT_FALSE(control(&d, 152)->isEnabled()) << "one spectrum only";
                EXPECT_FALSE(control(&d, 153)->isEnabled());
                // Checked because the settings written in SetUp hold FinalMu=1. The click that
                // follows therefore switches it off.
                EXPECT_TRUE(control<QCheckBox>(&d, 165)->isChecked());
                tick(control(&d, 165));
                tick(control(&d, 158));
                retype(control(&d, 100), QStringLiteral("out.dat"));
                click(control(&d, 1));
            },
            [&] { return ChooseSaveFile(context(), nullptr, "Output file", path, &output); });
    }

    std::string old, settingsBefore, path;
    orven::OutputOptions options;
    // Refers to the list in app, so it sees the spectrum that SetUp appends after the members have
    // been made.
    orven::OutputSource source{app.Spectra, 0, false};
    // Has to follow options and source, because members are initialised in the order of their
    // declaration and this one is built from both.
    OutputChoice output{options, source};
};

TEST_F(SavingOver, NoLeavesTheFileAndTheSettingsAsTheyWere) {
    EXPECT_FALSE(choose(Answer::No));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "File \"" + old + "\" already exists.  Overwrite?");
    EXPECT_EQ(messages.boxes[0].caption, "Warning");
    EXPECT_EQ(fileBytes(old), "old output\r\n");
    // Equal bytes alone would not reveal a file that was emptied and written again; the untouched
    // time does.
    EXPECT_EQ(modifiedTime(old), 1000000000);
    // The steps had already switched two options before the answer No, and none of that may reach
    // the settings file.
    EXPECT_EQ(fileBytes(app.SettingsPath), settingsBefore);
}

TEST_F(SavingOver, YesRemembersTheChoicesAndAFailingWriterLeavesTheOldFileWhole) {
    ASSERT_TRUE(choose(Answer::Yes));
    EXPECT_EQ(path, old);
    EXPECT_EQ(fileBytes(old), "old output\r\n") << "choosing must not empty the file";
    // Loaded afresh from disk, so the checks see what was really saved and not values held in
    // memory.
    const platform::Profile settings = platform::Profile::load(app.SettingsPath);
    EXPECT_EQ(settings.value("Directories", "Output file"), old);
    const orven::OutputOptions remembered = orven::ReadOutputOptions(settings);
    EXPECT_FALSE(remembered[orven::OutputOption::FinalMu]);
    EXPECT_TRUE(remembered[orven::OutputOption::InitialMu]);
    EXPECT_EQ(remembered, options);

    // The fault stays in force until it is reset, so it is lifted right after the one write,
    // before a failing check could end the test.
    platform::InjectWriteFault(platform::WriteFault::Write);
    const orven::OutputResult written = orven::WriteOutputFile(path, source, options);
    platform::InjectWriteFault(platform::WriteFault::None);
    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(written.message.starts_with("Cannot write the file")) << written.message;
    EXPECT_EQ(fileBytes(old), "old output\r\n");
    EXPECT_EQ(modifiedTime(old), 1000000000);

    // The same call with the same arguments now succeeds, which shows that the injected fault
    // alone made the first one fail.
    ASSERT_TRUE(orven::WriteOutputFile(path, source, options).ok);
    // Only the energy and initial_mu have columns, since the steps switched final mu off.
    EXPECT_TRUE(fileBytes(old).starts_with("E\tinitial_mu\r\n")) << fileBytes(old);
}

TEST_F(SavingOver, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
    std::string target;
    bool chosen = whileModal(
        [this](QDialog &d) {
            retype(control(&d, 100), QStringLiteral("missing dir/x.dat"));
            click(control(&d, 1));
            EXPECT_TRUE(d.isVisible());
            // A failed ASSERT returns only from this lambda; whileModal then cancels the open
            // dialog and the test goes on after it.
            ASSERT_EQ(messages.boxes.size(), 1u);
            EXPECT_EQ(messages.boxes[0].text,
                      "Cannot write the file " + scratch.file("data") +
                          "/missing dir/x.dat: its directory does not exist");
        },
        [&] { return ChooseSaveFile(context(), nullptr, "Output file", target, &output); });
    // False, because the dialog stayed open after the refusal and whileModal cancelled it.
    EXPECT_FALSE(chosen);
    EXPECT_EQ(fileBytes(app.SettingsPath), settingsBefore);
}

} // namespace
