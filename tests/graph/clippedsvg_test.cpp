// SVG documents that keep the painter's clipping: each run of painting under one clip is a group
// with its clip path in the canvas's pixels, whatever the transformation was when the clip was
// set, and the painting keeps its order.
#include "clippedsvg.h"
#include "harness.h"
#include "picturefixtures.h"

#include <QPainter>
#include <QPainterPath>

using orven::graph::clippedSvg;

namespace {

// Returns an open path with one segment, so each drawPath call below gives one stroked path to
// find in the SVG.
QPainterPath line(QPointF from, QPointF to) {
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

TEST(ClippedSvgTest, ClipsBecomeClipPathsInTheCanvasPixelsAndTheOrderStays) {
    const QByteArray svg = clippedSvg(QSize(200, 100), 96, QStringLiteral("test"), [](QPainter &p) {
        p.fillRect(QRect(0, 0, 200, 100), Qt::gray);
        p.save();
        p.translate(10, 20);
        // Scaling after the translation maps a point (x, y) to (10 + 2x, 20 + 2y), so the clip set
        // next, 0 to 10 both ways, covers 10 to 30 across and 20 to 40 down. That is the
        // QRectF(10, 20, 20, 20) expected below.
        p.scale(2, 2);
        p.setClipRect(QRect(0, 0, 10, 10));
        p.setPen(Qt::red);
        p.drawPath(line({0, 0}, {50, 50}));
        // Restoring drops the clip together with the transformation, which is why the blue line
        // must come out unclipped.
        p.restore();
        p.setPen(Qt::blue);
        p.drawPath(line({0, 90}, {190, 90}));
        QPainterPath round;
        round.addEllipse(QRectF(100, 0, 50, 50));
        p.setClipPath(round);
        p.setPen(Qt::green);
        p.drawPath(line({100, 0}, {150, 50}));
    });
    const picture_test::SvgContents contents = picture_test::readSvg(svg);
    ASSERT_TRUE(contents.wellFormed) << contents.error.toStdString();
    // The gray fill is not among these three, so the indices below count the stroked lines in
    // painting order. The assertion stops the test before they read past the end.
    ASSERT_EQ(contents.paths.size(), 3u) << svg.toStdString();
    EXPECT_EQ(contents.paths[0].stroke, "#ff0000");
    EXPECT_TRUE(contents.paths[0].clipped);
    EXPECT_EQ(contents.paths[0].clip, QRectF(10, 20, 20, 20));
    EXPECT_EQ(contents.paths[1].stroke, "#0000ff");
    EXPECT_FALSE(contents.paths[1].clipped);
    EXPECT_EQ(contents.paths[2].stroke, "#00ff00");
    EXPECT_TRUE(contents.paths[2].clipped);
    EXPECT_TRUE(contents.paths[2].clip.isEmpty()) << "an ellipse is no rectangle";
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 200 100\""));
    EXPECT_TRUE(svg.contains("<title>test</title>"));
    EXPECT_FALSE(svg.contains("baseProfile=\"tiny\"")) << "clip paths are beyond the tiny profile";
}

TEST(ClippedSvgTest, NothingPaintedIsStillADocument) {
    // The callback leaves the painter untouched and the title is a null string; the result must
    // still parse.
    const picture_test::SvgContents contents =
        picture_test::readSvg(clippedSvg(QSize(10, 10), 96, {}, [](QPainter &) {}));
    EXPECT_TRUE(contents.wellFormed);
    EXPECT_TRUE(contents.paths.empty());
}

} // namespace
