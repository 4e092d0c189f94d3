// Loading files as spectra: files dropped on the main window and the arguments of the command
// line, with what each asks of the main window.
#include "reading_support.h"

#include "lfn/paths.h"
#include "shell/commandline.h"

#include "platform/profile.h"

#include <sys/stat.h>

using namespace orven;
using namespace reading_test;

namespace {

// Writes the calls that loading makes on the main window into one list, so tests can check their
// order as well as their presence. Nothing is calculated or drawn.
class RecordingHost : public CommandLineHost {
public:
    ReaderHost &readerHost() override { return reader; }
    void leaveEmptyState() override { events.push_back("leave empty state"); }
    void markChanged() override { events.push_back("changed"); }
    void recalculate(Spectrum &s, bool redraw) override {
        events.push_back("recalculate " + FileNameOf(s.FileName) + (redraw ? " and redraw" : ""));
    }
    void refreshAfterLoading() override { events.push_back("refresh"); }
    void openAddDialog() override { events.push_back("add dialog"); }
    void setCommandLineFile(const std::string &path) override {
        events.push_back("command line file " + path);
    }
    void postLoadProject(const std::string &path) override {
        events.push_back("load project " + path);
    }

    // Empty unless a test sets it, and then an unknown file gets a plain message without the offer
    // to define a format.
    FormatDefiner formatDefiner() override { return definer; }

    FixedAnswerHost reader{WrongDataAnswer::SkipSpectrum};
    std::vector<std::string> events;
    FormatDefiner definer;
};

using Events = std::vector<std::string>;

class Loading : public ReadingTest {
protected:
    std::string twoColumns(const std::string &name) {
        return write(name, "E mu\n8979 0.1\n8980 0.2\n8981 0.3\n8982 0.4\n");
    }
    std::string threeColumns(const std::string &name) {
        return write(name, "E i0 i1\n8979 100 50\n8980 100 40\n8981 100 30\n");
    }
    std::string channels(const std::string &name) {
        // The last argument covers columns 3 to 5, so one file can give three spectra, with the
        // letters C, D and E.
        writeFormats({SimpleFormat("Channels", "2", "#", "channels", "Col1", "Col2", "_Col3Col5")});
        return write(name, "# channels\n8979 100 10 20 30\n8980 101 11 21 31\n");
    }

    RecordingHost host;
};

TEST_F(Loading, DroppingNothingDoesNothing) {
    DropFiles(app, {}, host);
    EXPECT_TRUE(host.events.empty());
    EXPECT_FALSE(std::filesystem::exists(app.SettingsPath));
}

TEST_F(Loading, DroppedFilesAreLoadedInOrderAndTheLastBecomesCurrent) {
    // Set on the default spectrum to show that a dropped file starts from its parameters; the 2
    // turns up again in the second spectrum below.
    app.DefaultSpectrum->Params.ModeTF = 2;
    std::string a = twoColumns("a.dat"), b = threeColumns("b.dat");
    DropFiles(app, {a, b}, host);
    // The window leaves its empty state once and is refreshed once for both files together; in
    // between, each file marks a change and is recalculated.
    EXPECT_EQ(host.events, (Events{"leave empty state", "changed", "recalculate a.dat and redraw",
                                   "changed", "recalculate b.dat and redraw", "refresh"}));
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(0).FileType, 102);
    EXPECT_EQ(app.Spectra.at(0).LastIndex, 3);
    EXPECT_EQ(app.Spectra.at(1).FileType, 107);
    EXPECT_EQ(app.Spectra.at(1).Params.ModeTF, 2);
    EXPECT_EQ(app.Spectra.at(1).FullPath, b);
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(1));
    // The first of the dropped paths is remembered, though the last file becomes current.
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Directories", "Load", ""), a);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(Loading, APlainTwoColumnFileIsReadAsEMuWhateverItsSteps) {
    // The title and the steps of 0.05 differ from those in twoColumns, yet the type is 102 for
    // both.
    std::string k = write("k.dat", "k chi\n2.00 0.1\n2.05 0.2\n2.10 0.3\n");
    EXPECT_EQ(DetermineDataType(app, k, SpectrumTypes()).type, 102);
    DropFiles(app, {k}, host);
    ASSERT_EQ(app.Spectra.count(), 1);
    EXPECT_EQ(app.Spectra.at(0).Format, "Edge");
    EXPECT_EQ(app.Spectra.at(0).LastIndex, 2);
}

TEST_F(Loading, ASeparateColumnFormatGivesOneDroppedSpectrumPerColumn) {
    DropFiles(app, {channels("c.dat")}, host);
    ASSERT_EQ(app.Spectra.count(), 3);
    std::string columns;
    for (int i = 0; i < 3; ++i) {
        const Spectrum &s = app.Spectra.at(i);
        columns += s.SeparateColumn;
        // For i = 0 this is column 3 with letter C, mu = ln(Col2/Col3) and a first I1 of 10; i = 2
        // ends at column 5, E and 30.
        EXPECT_EQ(s.Description, "File format: Channels, column " + std::to_string(3 + i) +
                                     "; energy = Col1, mu = ln(Col2/Col" + std::to_string(3 + i) +
                                     ")");
        EXPECT_EQ((*s.I1)[0], 10.0 * (i + 1));
    }
    EXPECT_EQ(columns, "CDE");
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(2));
}

TEST_F(Loading, ADroppedFileOfNoKnownTypeKeepsThePlaceholder) {
    DropFiles(app, {write("notes.txt", "some\nwords\n")}, host);
    ASSERT_EQ(app.Spectra.count(), 1);
    // Dropping keeps an entry for a file it cannot read, unlike the command line, which leaves
    // such a file out.
    EXPECT_TRUE(IsPlaceholder(app.Spectra.at(0)));
    EXPECT_EQ(messages->texts(), std::vector<std::string>{"Wrong data file format"});
}

TEST_F(Loading, TwoUniqueWordsMatchOnlyOnOneHeaderLine) {
    // AND joins two words that have to stand on the same header line. Both files hold both words,
    // so the line break between them alone makes apart.dat miss the format.
    writeFormats({SimpleFormat("Pair", "2", "#", "AlphaANDBeta", "Col1", "Col2", "Col3")});
    std::string together = write("together.dat", "# Alpha Beta\n8979 100 50\n8980 101 40\n");
    std::string apart = write("apart.dat", "# Alpha\n# Beta\n8979 100 50\n8980 101 40\n");
    EXPECT_EQ(DetermineDataType(app, together, SpectrumTypes()).type, 112);
    // Not the format: three columns after comment lines are an E,i0,i1 file.
    EXPECT_EQ(DetermineDataType(app, apart, SpectrumTypes()).type, 107);
}

TEST_F(Loading, WithoutArgumentsTheAddDialogOpens) {
    HandleCommandLine(app, {}, host);
    EXPECT_EQ(host.events, Events{"add dialog"});
}

TEST_F(Loading, OneDataFileAloneOpensNothingAndSaysWhy) {
    const std::string a = twoColumns("a.dat"), missing = path("missing.orp");
    HandleCommandLine(app, {a}, host);
    // The path is handed to the window even though the file is then refused; the absence of a load
    // event shows that it was not taken for a project.
    EXPECT_EQ(host.events, Events{"command line file " + a});
    HandleCommandLine(app, {missing}, host);
    EXPECT_EQ(app.Spectra.count(), 0);
    ASSERT_EQ(messages->boxes.size(), 2u);
    EXPECT_EQ(messages->boxes[0].text,
              "Not a project file: a single file named at start is opened only when it is a "
              "project; data files are read when two or more are named");
    EXPECT_EQ(messages->boxes[0].caption, a);
    EXPECT_EQ(messages->boxes[1].text, "Cannot read the file: No such file or directory");
    EXPECT_EQ(messages->boxes[1].caption, missing);
}

TEST_F(Loading, OneProjectFileIsPostedForLoading) {
    std::string project = write("work.orp", "[Spectra]\r\nCount=1\r\n");
    HandleCommandLine(app, {project}, host);
    // The path is announced first and loading is then asked of the window through postLoadProject;
    // nothing is recalculated or refreshed at this point.
    EXPECT_EQ(host.events, (Events{"command line file " + project, "load project " + project}));
}

TEST_F(Loading, SeveralDataFilesAreReadInOrderAndTheLastIsCurrent) {
    std::string a = twoColumns("a.dat"), b = threeColumns("b.dat");
    HandleCommandLine(app, {a, b}, host);
    // Unlike dropping, this marks nothing as changed, does not leave an empty state and
    // recalculates without redrawing; one refresh follows at the end.
    EXPECT_EQ(host.events, (Events{"recalculate a.dat", "recalculate b.dat", "refresh"}));
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(0).FileName, a);
    EXPECT_EQ(app.Spectra.at(1).Format, "CurrentsGeneral");
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(1));
}

TEST_F(Loading, ArgumentsBecomeSpectraOfTheirFullPaths) {
    twoColumns("a.dat");
    threeColumns("b.dat");
    // The working directory belongs to the whole process, so it is put back before the first
    // ASSERT, which could otherwise end the test with it still changed.
    auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    HandleCommandLine(app, {"a.dat", "./b.dat"}, host);
    std::filesystem::current_path(before);
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(0).FileName, path("a.dat"));
    EXPECT_EQ(app.Spectra.at(1).FullPath, path("b.dat"));
    EXPECT_EQ(app.Spectra.at(1).LastIndex, 2);
}

TEST_F(Loading, AnUnknownFileAmongSeveralIsLeftOutWithItsMessage) {
    std::string a = twoColumns("a.dat"), b = threeColumns("b.dat");
    std::string junk = write("junk.txt", "nothing\nto read\n");
    // The unknown file stands between two good ones to show that loading goes on after it.
    HandleCommandLine(app, {a, junk, b}, host);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text, "Unknown data file format");
    EXPECT_EQ(messages->boxes[0].caption, junk);
    EXPECT_EQ(messages->boxes[0].icon, platform::Icon::Exclamation);
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(1).FileName, b);
}

// A window that can define formats offers it for a file no format knows, and the file then
// reads with the defined format in its mode.
TEST_F(Loading, AnUnknownFileMayGetAFormatOfItsOwn) {
    std::string a = twoColumns("a.dat");
    std::string junk = write("junk.txt", "nothing\nto read\n");
    std::vector<std::string> asked;
    // Records the path it is asked about and answers at once with a type and a mode of 2, where a
    // window would ask its user.
    host.definer = [&asked](const std::string &path) {
        asked.push_back(path);
        return std::optional<DefinedType>(DefinedType{FirstUserFormatType, 2});
    };
    struct Case {
        platform::Answer answer;
        int spectra;
    };
    // With No the file is left out and a.dat alone remains; with Yes the definer is asked and both
    // files get a spectrum. Yes has to come last, because the checks after the loop look at its
    // outcome.
    for (const Case c : {Case{platform::Answer::No, 1}, Case{platform::Answer::Yes, 2}}) {
        // app and messages serve both rounds, so what the first one left is cleared.
        app.Spectra.clear();
        messages->boxes.clear();
        asked.clear();
        messages->answers.assign(1, c.answer);
        HandleCommandLine(app, {a, junk}, host);
        // The test's format is no stored one: reading with it may say so after the question.
        ASSERT_GE(messages->boxes.size(), 1u);
        EXPECT_EQ(messages->boxes[0].text,
                  "Unknown data file format\n\nDefine a format for files like this one?");
        EXPECT_EQ(messages->boxes[0].buttons, platform::Buttons::YesNo);
        ASSERT_EQ(app.Spectra.count(), c.spectra);
        EXPECT_EQ(asked.size(), c.answer == platform::Answer::Yes ? 1u : 0u);
    }
    EXPECT_EQ(asked, std::vector<std::string>{junk});
    EXPECT_EQ(app.Spectra.at(1).FileType, FirstUserFormatType);
    // The mode given with the defined type is carried over into the default spectrum.
    EXPECT_EQ(app.DefaultSpectrum->Params.ModeTF, 2);
}

// A UTF-8 byte-order mark before the first row is not a title line: every row is read.
TEST_F(Loading, AByteOrderMarkAtTheStartOfADataFileIsSkipped) {
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow, and 8979 would become part of \xBF.
    const std::string mu = write("bom_mu.dat", "\xEF\xBB\xBF"
                                               "8979 0.1\n8980 0.2\n8981 0.3\n8982 0.4\n");
    const std::string currents =
        write("bom_currents.dat", "\xEF\xBB\xBF"
                                  "8979 100 50\n8980 100 40\n8981 100 30\n");
    DropFiles(app, {mu, currents}, host);
    // front() is evaluated just when the check fails, and then there is a text to show.
    EXPECT_TRUE(messages->boxes.empty()) << messages->texts().front();
    ASSERT_EQ(app.Spectra.count(), 2);
    // Were the mark taken for a title line, the first row would be lost and LastIndex would be 2.
    EXPECT_EQ(app.Spectra.at(0).LastIndex, 3) << "four rows";
    EXPECT_EQ((*app.Spectra.at(0).EnergyRaw)[0], 8979);
    EXPECT_EQ(app.Spectra.at(1).FileType, 107);
    EXPECT_EQ(app.Spectra.at(1).LastIndex, 2) << "three rows";
}

TEST_F(Loading, AFileThatCannotBeReadSaysWhy) {
    const std::string a = twoColumns("a.dat"), pipe = path("pipe.dat"), loop = path("loop.dat");
    // Opening a pipe for reading normally blocks while it has no writer, so the kind of file has
    // to be found out without waiting on it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The link names itself, so resolving it ends in the error for too many links.
    std::filesystem::create_symlink("loop.dat", loop);
    std::filesystem::create_directories(dir / "folder.dat");
    HandleCommandLine(app, {path("missing.dat"), path("folder.dat"), pipe, loop, a}, host);
    // The messages follow the order of the arguments, and the four failures do not keep a.dat from
    // loading.
    EXPECT_EQ(messages->texts(), (std::vector<std::string>{
                                     "Cannot read the data file: No such file or directory",
                                     "Cannot read the data file: a directory",
                                     "Cannot read the data file: not a regular file",
                                     "Cannot read the data file: Too many levels of symbolic links",
                                 }));
    ASSERT_EQ(app.Spectra.count(), 1);
    EXPECT_EQ(app.Spectra.at(0).FileName, a);
}

TEST_F(Loading, ASeparateColumnFormatGivesOneSpectrumPerArgument) {
    std::string c = channels("c.dat");
    HandleCommandLine(app, {c, twoColumns("a.dat")}, host);
    ASSERT_EQ(app.Spectra.count(), 2);
    // As an argument the file gives one spectrum, for the first of its columns; dropped, the same
    // file gives three.
    EXPECT_EQ(app.Spectra.at(0).SeparateColumn, 'C');
    EXPECT_EQ((*app.Spectra.at(0).I1)[1], 11);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(Loading, OnlyUnknownFilesLoadNothing) {
    // Two files are needed here, since one alone would be judged as a project.
    HandleCommandLine(app, {write("x.txt", "x\ny\n"), write("y.txt", "y\nz\n")}, host);
    EXPECT_EQ(app.Spectra.count(), 0);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(messages->boxes.size(), 2u);
}

} // namespace
