// Pictures of the plot without the window: the image at the shown size is the plot as the view
// shows it, other sizes lay the plot out anew, the SVG document holds one clipped path per curve
// in the curve's colour, and a picture file is written whole or not at all.
#include "fullview.h"
#include "graphview.h"
#include "harness.h"
#include "picturefixtures.h"
#include "plotexport.h"
#include "plotfixtures.h"

#include "platform/files.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace orven;
using namespace orven::graph;
using graph_test::makeSpectrum;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
// The colours of the two curves added in SetUp, by which the tests find them in pixels and in SVG
// strokes.
const QColor Red(255, 0, 0), Blue(0, 0, 255);

// Draws one scene in two ways: through a GraphView, grabbed into `shown`, and through the export
// functions given `scene`. `show` feeds both the same content, limits and appearance, so any
// difference lies in the drawing. It must be called before `scene` is exported.
class PlotExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph_test::bindAxisModule());
        appearance.axisFont = QApplication::font();
        // A fixed pixel height keeps the labels' size from following the system's default font
        // size.
        appearance.axisFont.setPixelSize(10);
        appearance.inFrame = QBrush(QColor(255, 255, 224));
        view.resize(400, 300);
        view.setAppearance(appearance);
        Spectrum &rising = add(makeSpectrum(101, [](double e) { return e / 100; }));
        (*rising.Mu)[50] = NaN; // breaks the red curve in two
        add(makeSpectrum(101, [](double e) { return 1 - e / 200; }, {0, 0, 255, 0, 2}));
    }
    // The list takes ownership; the reference returned is to the spectrum inside it.
    Spectrum &add(std::unique_ptr<Spectrum> s) {
        spectra.append(std::move(s));
        return spectra.at(spectra.count() - 1);
    }
    /// Shows the spectra (the first current) at `limits`, or at the full view.
    void show(bool legend, const PlotLimits *limits = nullptr) {
        // The scene only points at the spectra, so the list must outlive its use. The content is
        // filled in before the limits because the full view is worked out from it.
        scene.content.spectra = &spectra;
        scene.content.current = &spectra.at(0);
        scene.content.legend = legend;
        scene.limits =
            limits ? *limits : fullViewLimits(*scene.content.current, scene.content.others(), {});
        scene.appearance = appearance;
        view.setContent(scene.content);
        view.setLimits(scene.limits);
        view.redraw(false);
        shown = gui_test::grab(&view);
    }

    PlotAppearance appearance;
    SpectrumList spectra;
    GraphView view;
    PlotScene scene;
    QImage shown;
};

TEST_F(PlotExportTest, TheImageAtTheShownSizeIsThePlotAsShown) {
    const PlotLimits zoomed{20, 80, 0.1, 0.7, 0, 1};
    // Runs four cases: with and without legend, each at the full view and zoomed. The cast gives
    // both list entries the same pointer type, without which the type of the list could not be
    // deduced.
    for (bool legend : {false, true})
        for (const PlotLimits *limits : {static_cast<const PlotLimits *>(nullptr), &zoomed}) {
            show(legend, limits);
            // The view's pixel ratio is passed on because the grab is in device pixels; without it
            // the sizes would differ on a scaled screen.
            const QImage image = plotImage(scene, view.size(), view.devicePixelRatio());
            ASSERT_EQ(image.size(), shown.size());
            EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
                      shown.convertToFormat(QImage::Format_RGB32))
                << "legend " << legend << ", zoomed " << (limits != nullptr);
        }
}

TEST_F(PlotExportTest, AnotherSizeLaysThePlotOutAnew) {
    show(false);
    // The second size is wider than the screen, beyond which the axis module holds its pixels.
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    for (QSize size : {QSize(900, 250), QSize(2 * screen + 10, 200)}) {
        const QImage image = plotImage(scene, size);
        ASSERT_EQ(image.size(), size);
        const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
        // Counts pixels of exactly this colour in the columns from `from` up to but not including
        // `to`. Blended shades at a line's edge are not counted.
        auto count = [&](QColor colour, int from, int to) {
            int n = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = from; x < to; ++x)
                    n += pixels.pixel(x, y) == colour.rgb();
            return n;
        };
        // Both curves run across the whole width, so both colours show near either end.
        const int w = size.width();
        for (QColor colour : {Red, Blue}) {
            // At a width of 900 the bands are columns 180 to 269 and 720 to 809. They stay away
            // from the middle, where the red curve has its gap, and from the outer edges, where
            // the axis labels take room.
            EXPECT_GT(count(colour, w * 2 / 10, w * 3 / 10), 5) << w;
            EXPECT_GT(count(colour, w * 8 / 10, w * 9 / 10), 5) << w;
        }
    }
    // A side of zero or less is raised to 1 pixel, and one above MaxPictureSide is cut to it.
    EXPECT_EQ(plotImage(scene, QSize(0, -3)).size(), QSize(1, 1));
    EXPECT_EQ(plotImage(scene, QSize(MaxPictureSide + 5, 10)).width(), MaxPictureSide);
}

TEST_F(PlotExportTest, TheSvgHoldsOneClippedPathPerCurveInItsColour) {
    struct Case {
        bool legend;
        size_t paths; // one per curve, and one per legend sample
    };
    // Two curves give two paths, and the legend adds one sample line for each, making four.
    for (const Case &c : {Case{false, 2}, Case{true, 4}}) {
        // By the formulas in SetUp the red curve passes the upper limit 0.7 at energy 70, and the
        // blue one drops below it at 60. The red gap at 50 stays in view, so the break can be
        // checked too.
        const PlotLimits zoomed{20, 80, 0.1, 0.7, 0, 1}; // both curves run past the frame
        show(c.legend, &zoomed);
        const picture_test::SvgContents svg = picture_test::readSvg(plotSvg(scene, view.size()));
        ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
        EXPECT_EQ(svg.paths.size(), c.paths) << "legend " << c.legend;
        // The legend's two samples are taken off before comparing, as `drawnLineCurves` counts
        // curves only.
        EXPECT_EQ(static_cast<int>(svg.paths.size()) - (c.legend ? 2 : 0),
                  picture_test::drawnLineCurves(scene.content.shown()));
        EXPECT_GT(svg.texts, 4) << "the axis labels";
        const QRect area = view.frame().curveArea();
        int red = 0;
        for (const picture_test::SvgPath &path : svg.paths) {
            EXPECT_TRUE(path.clipped);
            // Holds for the legend samples as well as the curves: each path is clipped to the area
            // the view itself uses for curves at this size.
            EXPECT_EQ(path.clip, QRectF(area)) << path.d.toStdString();
            EXPECT_TRUE(path.stroke == "#ff0000" || path.stroke == "#0000ff")
                << path.stroke.toStdString();
            // Each M in the path data starts a new part, so the gap gives the red curve two. The
            // red legend sample does not match, which keeps the count at 1 with the legend as
            // well.
            if (path.stroke == "#ff0000" && path.d.count(QLatin1Char('M')) == 2)
                ++red;
        }
        EXPECT_EQ(red, 1) << "the red curve is one path of two parts";
    }
}

// Adds a scratch folder and lifts any injected write fault after each test, even one that a failed
// ASSERT cut short.
class PictureFileTest : public PlotExportTest {
protected:
    void TearDown() override { platform::InjectWriteFault(platform::WriteFault::None); }
    gui_test::ScratchDir scratch;
};

TEST_F(PictureFileTest, PngAndSvgFilesOpenAtTheirSize) {
    show(false);
    const std::string png = scratch.file("plot.png"), svg = scratch.file("plot.svg");
    // Both sizes differ from the 400 by 300 view, so a file written at the view's size would be
    // caught.
    ASSERT_TRUE(writePicture(png, scene, QSize(640, 480), PictureFormat::Png));
    ASSERT_TRUE(writePicture(svg, scene, QSize(320, 200), PictureFormat::Svg));
    QImageReader reader(QString::fromStdString(png));
    EXPECT_EQ(QString::fromLatin1(reader.format()), QStringLiteral("png"));
    EXPECT_EQ(reader.read().size(), QSize(640, 480));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(svg, bytes));
    const picture_test::SvgContents contents =
        picture_test::readSvg(QByteArray::fromStdString(bytes));
    EXPECT_TRUE(contents.wellFormed);
    EXPECT_EQ(contents.paths.size(), 2u);
    EXPECT_NE(bytes.find("viewBox=\"0 0 320 200\""), std::string::npos);
}

TEST_F(PictureFileTest, AFailedWriteLeavesTheOldFileWhole) {
    show(false);
    const std::string path = scratch.write("plot.png", "old bytes");
    // Both formats are written to the same "plot.png": `writePicture` takes its format from the
    // argument here, and the old file must survive either one.
    for (PictureFormat format : {PictureFormat::Png, PictureFormat::Svg}) {
        platform::InjectWriteFault(platform::WriteFault::Rename);
        EXPECT_FALSE(writePicture(path, scene, QSize(200, 150), format));
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
        EXPECT_EQ(bytes, "old bytes");
        // Counts the entries of the folder. Only the old file may remain, so a temporary file left
        // by the failed rename would make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing is left beside it";
    }
}

} // namespace
