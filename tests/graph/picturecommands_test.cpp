// "Save picture…" and "Copy picture" of the graph's pop-up menu on the example project, driven
// as a user drives them: the dialog's choices reach the file, the SVG holds one path per drawn
// curve, the clipboard gets the plot as shown, and a failed write says so and keeps the old file.
#include "graphview.h"
#include "graphwindow.h"
#include "harness.h"
#include "mainwindow.h"
#include "mainwindow_fixture.h"
#include "picturefixtures.h"

#include "platform/files.h"
#include "platform/profile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>

#include <unistd.h>

using picture_test::PictureChoice;

namespace {

// Each test starts with the example project open and a grab of the plot as the screen shows it.
// `shown` is taken before any menu opens, so the copy test can compare the clipboard with it pixel
// by pixel.
class PictureCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked about here. Without the check the lines below would use a window that may not have
        // been made.
        if (HasFatalFailure())
            return;
        openExample();
        graph = window->graphWindow();
        ASSERT_NE(graph, nullptr);
        graph->suppressNextFlash();
        graph->repaintAll();
        shown = gui_test::grab(&graph->view());
        ASSERT_TRUE(graph->view().frame().mapped);
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that a fault left set by a test cannot
        // reach the writes of whatever runs next.
        platform::InjectWriteFault(platform::WriteFault::None);
        MainWindowFixture::TearDown();
    }
    /// Chooses "Save picture…" and fills its dialog with `choice`.
    void savePicture(const PictureChoice &choice) {
        // The handler has to be queued before the menu item is clicked: it waits on a timer for a
        // modal dialog, and the tests look at the results as soon as this method returns. `choice`
        // is captured by copy because the callback runs later, from the event loop.
        picture_test::whenPictureDialogOpens(
            [choice](PictureDialog &d) { picture_test::fillPictureDialog(d, choice); });
        picture_test::chooseFromMenu(&graph->view(), QPoint(60, 60),
                                     QStringLiteral("Save picture…"));
    }
    /// The spectra the graph shows, in list order.
    std::vector<const orven::Spectrum *> shownSpectra() const {
        // When only the current spectrum is visible the list is that one alone; otherwise it is
        // the whole of `app.Spectra`, by index.
        if (window->presenter().onlyCurrentVisible())
            return {app.CurrentSpectrum};
        std::vector<const orven::Spectrum *> list;
        for (int i = 0; i < app.Spectra.count(); ++i)
            list.push_back(&app.Spectra.at(i));
        return list;
    }

    GraphWindow *graph = nullptr;
    QImage shown;
};

TEST_F(PictureCommandsTest, SavePictureWritesAPngOfTheChosenSize) {
    const std::string path = scratch.file("graph.png");
    // The format index -1 leaves the format box alone, so here the PNG format has to come from the
    // typed name.
    savePicture({QString::fromStdString(path), -1, QSize(640, 400)});
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(QString::fromLatin1(reader.format()), QStringLiteral("png"));
    EXPECT_EQ(reader.read().size(), QSize(640, 400));
    EXPECT_TRUE(messages.boxes.empty());
    // The profile keeps the full path of the picture, file name included, not just its folder.
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Directories", "Picture", ""), path);
}

TEST_F(PictureCommandsTest, SavePictureWritesAnSvgWithOnePathPerDrawnCurve) {
    const std::string stem = scratch.file("graph");
    // The name says PNG but index 1 then picks SVG, so the dialog must turn "graph.png" into
    // "graph.svg". The empty size leaves the width and height as the dialog offers them.
    savePicture({QString::fromStdString(stem + ".png"), 1, {}});
    EXPECT_FALSE(std::filesystem::exists(stem + ".png"));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(stem + ".svg", bytes)) << "the format chose the suffix";
    const picture_test::SvgContents svg = picture_test::readSvg(QByteArray::fromStdString(bytes));
    ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
    orven::graph::RowOptions options;
    // The expected count must come from the same rows the window draws, so the principal
    // components switch is taken from the window.
    options.principalComponents = window->presenter().pca().on();
    const int curves = picture_test::drawnLineCurves(shownSpectra(), options);
    // With no curve or a single one, the equality below would prove little about one path per
    // curve.
    EXPECT_GT(curves, 1);
    // Gathers the colour and the first 60 characters of each path, so that a wrong count shows
    // which paths were written.
    std::string strokes;
    for (const picture_test::SvgPath &path : svg.paths)
        strokes += path.stroke.toStdString() + " " + path.d.left(60).toStdString() + "\n";
    EXPECT_EQ(static_cast<int>(svg.paths.size()), curves) << strokes;
    const QSize size = graph->view().size();
    EXPECT_NE(bytes.find(QStringLiteral("viewBox=\"0 0 %1 %2\"")
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString()),
              std::string::npos)
        << "the plot's size as shown";
}

TEST_F(PictureCommandsTest, CopyPicturePutsThePlotAsShownOnTheClipboard) {
    // Emptied first, so that an image already on the clipboard cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    picture_test::chooseFromMenu(&graph->view(), QPoint(60, 60), QStringLiteral("Copy picture"));
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    // QImage's comparison takes in the pixel format, so both sides are brought to RGB32, where the
    // alpha byte does not count.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PictureCommandsTest, AFailedWriteSaysSoAndKeepsTheOldFile) {
    // One way for a save to fail: `path` is typed into the dialog, `fault` is in force while it is
    // saved, and `what` labels the failure messages.
    struct Case {
        const char *what;
        std::string path;
        platform::WriteFault fault;
    };
    const std::string old = scratch.write("old.png", "old bytes");
    std::vector<Case> cases = {
        {"a folder that is not there", scratch.file("missing/graph.png"),
         platform::WriteFault::None},
        {"a failure as the new file replaces the old", old, platform::WriteFault::Rename},
    };
    // Permissions do not bind the superuser.
    if (geteuid() != 0) {
        const std::filesystem::path locked = scratch.path() / "locked";
        std::filesystem::create_directory(locked);
        // Read and execute without write lets the folder be entered and listed, but no file can be
        // created in it.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
        cases.push_back({"a folder that cannot be written", (locked / "graph.png").string(),
                         platform::WriteFault::None});
    }
    for (const Case &c : cases) {
        messages.boxes.clear();
        // Only a path that exists brings up the question about overwriting, here `old` in the
        // rename case. Queuing a Yes for the other cases would leave an answer that no question
        // takes.
        if (std::filesystem::exists(c.path))
            messages.answerNext(platform::Answer::Yes); // replace it
        platform::InjectWriteFault(c.fault);
        savePicture({QString::fromStdString(c.path), -1, {}});
        // Lifted before the assertions, since a failing ASSERT leaves the test at once.
        platform::InjectWriteFault(platform::WriteFault::None);
        const std::vector<std::string> texts = messages.texts();
        ASSERT_FALSE(texts.empty()) << c.what;
        // `rfind` with position 0 returns 0 only if the text starts with the given words, so any
        // reason after the path is left open. The last text is the one checked because in the
        // rename case the overwrite question comes before the error.
        EXPECT_EQ(texts.back().rfind("Cannot write the file " + c.path, 0), 0u) << texts.back();
        EXPECT_EQ(messages.boxes.back().caption, "Error");
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(old, bytes));
        EXPECT_EQ(bytes, "old bytes") << c.what;
    }
    // A failed save must not create the folder it missed.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("missing")));
}

} // namespace
