// What the tests of the graph's pictures share: the curves a plot draws, an SVG document read
// back (its paths with their colours and clips), the graph's pop-up menu and the picture dialog
// driven as a user drives them.
#pragma once

#include "picturedialog.h"
#include "plotrows.h"

#include <QByteArray>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace picture_test {

/// The curves drawn as lines for `spectra`: rows of curves in a line style with at least two
/// neighbouring finite points in the work range.
int drawnLineCurves(const std::vector<const orven::Spectrum *> &spectra,
                    const orven::graph::RowOptions &options = {});

struct SvgPath {
    QString stroke; ///< the colour it is stroked in ("#rrggbb")
    QString d;
    bool clipped = false;
    QRectF clip; ///< the rectangle it is clipped to (empty for a clip of another shape)
};

struct SvgContents {
    bool wellFormed = false;
    QString error;
    std::vector<SvgPath> paths; ///< the painted paths (not those that define a clip)
    int texts = 0;
};

/// Reads `svg` as XML.
SvgContents readSvg(const QByteArray &svg);

/// Opens the pop-up menu of `view` at `at` by a right click and clicks its item `text`.
void chooseFromMenu(QWidget *view, QPoint at, const QString &text);

/// Runs `act` on the picture dialog as soon as one is open (within a few seconds).
void whenPictureDialogOpens(std::function<void(PictureDialog &)> act);

/// Fills the dialog as a user types: the name, then (when given) the format by the arrow keys
/// and the size; then clicks OK.
struct PictureChoice {
    QString name;
    int formatIndex = -1; ///< 0 PNG, 1 SVG; -1 keeps the one shown
    QSize size;           ///< empty keeps the one shown
};
void fillPictureDialog(PictureDialog &dialog, const PictureChoice &choice);

} // namespace picture_test
