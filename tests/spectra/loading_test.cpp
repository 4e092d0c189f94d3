// Loading files as spectra: files dropped on the main window and the arguments of the command
// line, with what each asks of the main window.
#include "reading_support.h"

#include "lfn/paths.h"
#include "shell/commandline.h"

#include "platform/profile.h"

using namespace orven;
using namespace reading_test;

namespace {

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

    FixedAnswerHost reader{WrongDataAnswer::SkipSpectrum};
    std::vector<std::string> events;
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
        writeFormats({SimpleFormat("Channels", "2", "#", "channels", "Col1", "Col2", "_Col3Col5")});
        return write(name, "# channels\n8979 100 10 20 30\n8980 100 11 21 31\n");
    }

    RecordingHost host;
};

TEST_F(Loading, DroppingNothingDoesNothing) {
    DropFiles(app, {}, host);
    EXPECT_TRUE(host.events.empty());
    EXPECT_FALSE(std::filesystem::exists(app.SettingsPath));
}

TEST_F(Loading, DroppedFilesAreLoadedInOrderAndTheLastBecomesCurrent) {
    app.DefaultSpectrum->Params.ModeTF = 2;
    std::string a = twoColumns("a.dat"), b = threeColumns("b.dat");
    DropFiles(app, {a, b}, host);
    EXPECT_EQ(host.events, (Events{"leave empty state", "changed", "recalculate a.dat and redraw",
                                   "changed", "recalculate b.dat and redraw", "refresh"}));
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(0).FileType, 102);
    EXPECT_EQ(app.Spectra.at(0).LastIndex, 3);
    EXPECT_EQ(app.Spectra.at(1).FileType, 107);
    EXPECT_EQ(app.Spectra.at(1).Params.ModeTF, 2);
    EXPECT_EQ(app.Spectra.at(1).FullPath, b);
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(1));
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Directories", "Load", ""), a);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(Loading, APlainTwoColumnFileIsReadAsEMuWhateverItsSteps) {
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
        EXPECT_EQ(s.Description, "File format: Channels, column " + std::to_string(3 + i));
        EXPECT_EQ((*s.I1)[0], 10.0 * (i + 1));
    }
    EXPECT_EQ(columns, "CDE");
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(2));
}

TEST_F(Loading, ADroppedFileOfNoKnownTypeKeepsThePlaceholder) {
    DropFiles(app, {write("notes.txt", "some\nwords\n")}, host);
    ASSERT_EQ(app.Spectra.count(), 1);
    EXPECT_TRUE(IsPlaceholder(app.Spectra.at(0)));
    EXPECT_EQ(messages->texts(), std::vector<std::string>{"Wrong data file format"});
}

TEST_F(Loading, TwoUniqueWordsMatchOnlyOnOneHeaderLine) {
    writeFormats({SimpleFormat("Pair", "2", "#", "AlphaANDBeta", "Col1", "Col2", "Col3")});
    std::string together = write("together.dat", "# Alpha Beta\n8979 100 50\n8980 100 40\n");
    std::string apart = write("apart.dat", "# Alpha\n# Beta\n8979 100 50\n8980 100 40\n");
    EXPECT_EQ(DetermineDataType(app, together, SpectrumTypes()).type, 112);
    EXPECT_EQ(DetermineDataType(app, apart, SpectrumTypes()).type, 100);
}

TEST_F(Loading, WithoutArgumentsTheAddDialogOpens) {
    HandleCommandLine(app, {}, host);
    EXPECT_EQ(host.events, Events{"add dialog"});
}

TEST_F(Loading, OneDataFileAloneOpensNothing) {
    std::string a = twoColumns("a.dat");
    HandleCommandLine(app, {a}, host);
    EXPECT_EQ(host.events, Events{"command line file " + a});
    EXPECT_EQ(app.Spectra.count(), 0);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(Loading, OneProjectFileIsPostedForLoading) {
    std::string project = write("work.orp", "[Spectra]\r\nCount=1\r\n");
    HandleCommandLine(app, {project}, host);
    EXPECT_EQ(host.events, (Events{"command line file " + project, "load project " + project}));
}

TEST_F(Loading, SeveralDataFilesAreReadInOrderAndTheLastIsCurrent) {
    std::string a = twoColumns("a.dat"), b = threeColumns("b.dat");
    HandleCommandLine(app, {a, b}, host);
    EXPECT_EQ(host.events, (Events{"recalculate a.dat", "recalculate b.dat", "refresh"}));
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(0).FileName, a);
    EXPECT_EQ(app.Spectra.at(1).Format, "CurrentsGeneral");
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(1));
}

TEST_F(Loading, ArgumentsBecomeSpectraOfTheirFullPaths) {
    twoColumns("a.dat");
    threeColumns("b.dat");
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
    HandleCommandLine(app, {a, junk, b}, host);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text, "Unknown data file format");
    EXPECT_EQ(messages->boxes[0].caption, junk);
    EXPECT_EQ(messages->boxes[0].icon, platform::Icon::Exclamation);
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(1).FileName, b);
}

TEST_F(Loading, ASeparateColumnFormatGivesOneSpectrumPerArgument) {
    std::string c = channels("c.dat");
    HandleCommandLine(app, {c, twoColumns("a.dat")}, host);
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(0).SeparateColumn, 'C');
    EXPECT_EQ((*app.Spectra.at(0).I1)[1], 11);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(Loading, OnlyUnknownFilesLoadNothing) {
    HandleCommandLine(app, {write("x.txt", "x\ny\n"), write("y.txt", "y\nz\n")}, host);
    EXPECT_EQ(app.Spectra.count(), 0);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(messages->boxes.size(), 2u);
}

} // namespace
