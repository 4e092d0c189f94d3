// The picture of a χ² map: one pixel per cell, cell (i, j) at pixel (i − 1, j − 1). A map that is
// not ready is white. A ready map shows the profiles of the density through its maximum in
// yellow, the maximum in red, the border of the marked region in dark red, and every other cell
// in a shade from black to yellow by the square root of its relative density (white where the
// computation did not get to).
#pragma once

#include "fitting/chi2map.h"

#include <QColor>
#include <QImage>

namespace orven::fittingui {

const QColor ProfileColour(255, 255, 0);
const QColor HeadColour(255, 0, 0);
const QColor BorderColour(192, 0, 0);

/// The picture of the map of `mode`. The pixels of the profiles set the drawing flags of their
/// cells, which keep the profiles from being painted over until the flags are cleared.
QImage DrawMap(Chi2Map &map, MapMode mode);

/// A pixel as the computation paints it the moment its density is known: red = green =
/// `shade`, blue = 0.
void PaintComputedPixel(QImage &image, int column, int row, int shade);

/// The shade of a finished cell of relative density `z`: 255·√z, 0 below 1e-6, 255 above 1.
int FinishedShade(double z);

/// A cell on the border of the marked region of `layer`: itself in the region, and a neighbour
/// across it (left and right when the right one has a density, or up and down) in it on one side
/// only.
bool OnRegionBorder(const Chi2Map &map, const MapLayer &layer, int column, int row);

} // namespace orven::fittingui
