// What the dialogs check of a chosen file before they take it: the columns of two- and
// three-column files, the first line of a project, whether a save target can be written (found
// out without creating anything), the choices remembered after a save, and the spectra that
// "Add spectra" appends.
#include "rules_support.h"

#include "lfn/paths.h"
#include "shell/libraries.h"
#include "shell/startup.h"
#include "spectra/choicechecks.h"
#include "spectra/chosenspectra.h"
#include "spectra/formatfields.h"
#include "spectra/savetarget.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orven;
using rules_test::TempDir;

namespace {

TEST(ColumnChecks, TwoAndThreeColumnFilesAreReadLineByLine) {
    TempDir dir;
    struct {
        const char *what;
        int16_t type;
        const char *text;
        ColumnCheck::Status status;
        int row;
    } cases[] = {
        {"E,mu", 102, "title\r\n8900 0.1\r\n8901 0.2\r\n", ColumnCheck::Passed, 0},
        {"E,mu without data", 102, "title\r\n", ColumnCheck::WrongFormat, 1},
        {"E,mu with comment lines", 102, "title\n# E mu\nE mu\n8900 0.1\n", ColumnCheck::Passed, 0},
        {"E,mu with only text", 102, "title\nE mu\n", ColumnCheck::WrongFormat, 1},
        {"E,mu with one column", 102, "title\n8900\n", ColumnCheck::WrongFormat, 1},
        {"E,i0,i1", 107, "E i0 i1\n8900 1 2\n8901 1 2\n\n8902 1 2\n", ColumnCheck::Passed, 0},
        {"E,i0,i1 falling", 107, "E i0 i1\n8900 1 2\n8901 1 2\n8902 1 2\n8903 1 2\n8899 1 2\n",
         ColumnCheck::NotAscending, 5},
        {"a blank line counts as a line", 107, "E i0 i1\n8900 1 2\n\n8899 1 2\n",
         ColumnCheck::NotAscending, 3},
        {"E,i0,i1 with two columns", 107, "E i0 i1\n8900 1 2\n8901 1\n", ColumnCheck::WrongFormat,
         2},
        {"E,i0,i1 with text", 107, "E i0 i1\n8900 1 2\nend\n", ColumnCheck::WrongFormat, 2},
        {"E,i0,i1 with comment lines", 107, "# scan\n# E i0 i1\nE i0 i1\n8900 1 2\n8899 1 2\n",
         ColumnCheck::NotAscending, 4},
        {"an energy in keV after the first line", 107, "E i0 i1\n8.9 1 2\n8.91 1 2\n",
         ColumnCheck::OutOfRange, 2},
        {"an energy above the range", 107, "E i0 i1\n169999 1 2\n170001 1 2\n",
         ColumnCheck::OutOfRange, 2},
        {"the first line is not range-checked", 107, "E i0 i1\n99 1 2\n100 1 2\n",
         ColumnCheck::Passed, 0},
        {"other types are not read", 104, "anything\n", ColumnCheck::Passed, 0},
    };
    // All cases write the same file name, so each replaces the text of the one before.
    for (auto c : cases) {
        const std::string path = dir.write("file.dat", c.text);
        ColumnCheck check = CheckColumns(path, c.type);
        EXPECT_EQ(check.status, c.status) << c.what;
        EXPECT_EQ(check.row, c.row) << c.what;
    }
    // A file that cannot be read is reported as a wrong format, not as a status of its own.
    EXPECT_EQ(CheckColumns(dir.file("missing.dat"), 107).status, ColumnCheck::WrongFormat);
}

// The number is padded to three places, which puts two extra blanks before 5. A longer number such
// as 1234 is written in full.
TEST(ColumnChecks, TheQuestionRightAlignsTheRow) {
    EXPECT_EQ(NotAscendingQuestion(5),
              "Wrong column-sequence or not ascending in row   5. Fix it now?");
    EXPECT_EQ(NotAscendingQuestion(1234),
              "Wrong column-sequence or not ascending in row 1234. Fix it now?");
}

// The comparison is exact: a leading blank or a small "s" is enough to fail. The line may end with
// a line break or with the file, and a missing file simply gives false.
TEST(ProjectCheck, TheFirstLineMustBeTheSpectraSection) {
    TempDir dir;
    EXPECT_TRUE(HasProjectFirstLine(dir.write("p.orp", "[Spectra]\r\nCount=1\r\n")));
    EXPECT_TRUE(HasProjectFirstLine(dir.write("p.orp", "[Spectra]")));
    EXPECT_FALSE(HasProjectFirstLine(dir.write("p.orp", " [Spectra]\r\n")));
    EXPECT_FALSE(HasProjectFirstLine(dir.write("p.orp", "[spectra]\r\n")));
    EXPECT_FALSE(HasProjectFirstLine(dir.write("p.orp", "8900 1 2\n")));
    EXPECT_FALSE(HasProjectFirstLine(dir.file("missing.orp")));
}

// An empty result means the target can be written; otherwise it is the text of the reason. Asking
// must leave no trace, so the new file must still be absent afterwards and the old one must keep
// its bytes.
TEST(SaveTarget, AFileThatCanBeWrittenIsFoundWithoutCreatingIt) {
    TempDir dir;
    const std::string existing = dir.write("old.dat", "old bytes");
    EXPECT_FALSE(SaveTargetProblem(dir.file("new.dat")));
    EXPECT_FALSE(PathExists(dir.file("new.dat")));
    EXPECT_FALSE(SaveTargetProblem(existing));
    EXPECT_EQ(rules_test::ReadFile(existing), "old bytes");
    EXPECT_EQ(SaveTargetProblem(dir.file("no such dir/new.dat")), "its directory does not exist");
    EXPECT_EQ(SaveTargetProblem(dir.path().string()), "it is a directory");
    // 300 characters exceed the 255 that common Linux file systems allow for one name, although
    // the whole path is far below the path limit.
    EXPECT_EQ(SaveTargetProblem(dir.file(std::string(300, 'n'))), "the name is too long");
    // Here a file stands where a directory is needed, and the reason is the system's own error
    // text.
    EXPECT_EQ(SaveTargetProblem(existing + "/below.dat"), "Not a directory");
}

TEST(SaveTarget, TheChosenPathKeepsTheCaseAndBytesOfItsName) {
    TempDir dir;
    dir.write("data/x", "");
    EXPECT_EQ(SavePathOf(dir.file("data") + "/Fe.DAT"), dir.file("data") + "/Fe.DAT");
    // Only "/" separates: ":" and "\\" are bytes of the name here.
    EXPECT_EQ(SavePathOf(dir.file("data") + "/a:b\\c.dat"), dir.file("data") + "/a:b\\c.dat");
    // "." and ".." are resolved in the directory part, while the name after the last slash is kept
    // as it was typed.
    EXPECT_EQ(SavePathOf(dir.file("data") + "/./../data/Fe.DAT"), dir.file("data") + "/Fe.DAT");
    EXPECT_EQ(SavePathOf("/top.dat"), "/top.dat");
}

// The section "Other" stands for settings the save does not concern; it has to survive the write.
// Only two options are set, yet all 15 keys are written, so reading them back gives an equal set.
TEST(SaveTarget, TheDirectoryAndTheOutputChoicesAreRememberedInOneWrite) {
    TempDir dir;
    const std::string settings = dir.write("orven.ini", "[Other]\r\nKey=1\r\n");
    OutputOptions options;
    options[OutputOption::Fit] = true;
    options[OutputOption::FinalMu] = false;
    ASSERT_TRUE(RememberSaveChoice(settings, "Output file", "/data/Out.DAT", &options));
    platform::Profile written = platform::Profile::load(settings);
    EXPECT_EQ(written.value("Directories", "Output file"), "/data/Out.DAT");
    EXPECT_EQ(written.value("Other", "Key"), "1");
    EXPECT_EQ(ReadOutputOptions(written), options);
    EXPECT_EQ(written.keys("OutputFormat").size(), 15u);

    // Without options, only the directory entry is asked for.
    ASSERT_TRUE(RememberSaveChoice(settings, "Project", "/p.orp", nullptr));
    EXPECT_EQ(platform::Profile::load(settings).value("Directories", "Project"), "/p.orp");
}

// Holds the application state that AppendChosenSpectra works on: the current format record, the
// default spectrum and the list of spectra.
class ChosenSpectra : public ::testing::Test {
protected:
    // A skip in SetUp leaves the function at once and the test body is not run, so no test meets
    // the missing default spectrum.
    void SetUp() override {
        if (!rules_test::BindFormatModules())
            GTEST_SKIP() << "exprcalc and dataread cannot be bound from " << ORVEN_BIN_DIR;
        app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
        // A recognisable value, looked for later in the appended spectra to show that they took
        // over the default's parameters.
        app.DefaultSpectrum->Params.ModeTF = 2;
    }
    // Fills the current format the way a recognised user format would: the fields are composed
    // into text, and the library function parses that text into the bytes of app.CurrentFormat.
    // Call it before AppendChosenSpectra, which goes by this record.
    void useFormat(const FormatFields &f) {
        std::string text = ComposeFormat(f);
        ASSERT_TRUE(Lib()._CANREADUSERFORMAT(
            text.c_str(), reinterpret_cast<UserFormat *>(app.CurrentFormat.data())));
    }

    AppState app;
};

TEST_F(ChosenSpectra, ASeparateColumnFormatAppendsOneSpectrumPerColumnOfEachFile) {
    FormatFields f = ExampleFormat();
    f.separateColumns = true;
    // A column can be given by number or by letter. "Col2" is the same as "B", so the range up to
    // "D" has three columns, and three files give nine spectra.
    f.firstColumn = "Col2";
    f.lastColumn = "D";
    useFormat(f);
    const std::vector<std::string> files = {"/a.dat", "/b.dat", "/c.dat"};
    EXPECT_EQ(AppendChosenSpectra(app, files, 113), 9);
    ASSERT_EQ(app.Spectra.count(), 9);
    // The spectra are grouped by file, with the columns in order inside each group. For i = 5 that
    // means file 5 / 3 = 1, "/b.dat", and column 5 % 3 = 2, 'D'.
    for (int i = 0; i < 9; ++i) {
        const Spectrum &s = app.Spectra.at(i);
        EXPECT_EQ(s.FullPath, files[static_cast<size_t>(i / 3)]);
        EXPECT_EQ(s.SeparateColumn, "BCD"[i % 3]);
        EXPECT_EQ(s.FileType, 113);
        EXPECT_EQ(s.Params.ModeTF, 2);
    }
}

// The separate-column record counts only for type 113 here. With type 107 the same record is
// ignored: two files give two spectra, whose column stays '0'.
TEST_F(ChosenSpectra, OtherTypesAppendOneSpectrumPerFile) {
    FormatFields f = ExampleFormat();
    f.separateColumns = true;
    f.firstColumn = "B";
    f.lastColumn = "D";
    useFormat(f); // a separate-column record left from an earlier recognition
    EXPECT_EQ(AppendChosenSpectra(app, {"/a.dat", "/b.dat"}, 107), 2);
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(1).FullPath, "/b.dat");
    EXPECT_EQ(app.Spectra.at(1).SeparateColumn, '0');
    useFormat(ExampleFormat());
    EXPECT_EQ(AppendChosenSpectra(app, {"/c.dat"}, 112), 1);
}

} // namespace
