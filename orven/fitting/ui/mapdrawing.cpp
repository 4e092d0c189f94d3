/*
 * Turns one layer of a χ² map into an image. DrawMap first draws the two profiles through the head
 * cell and flags their cells in the layer, then colours every cell without a flag, so the profiles
 * have to come first. Columns and rows count from 1 throughout; only setPixel converts them to the
 * image's count from 0.
 */
#include "fitting/ui/mapdrawing.h"

#include <algorithm>
#include <cmath>

namespace orven::fittingui {
namespace {

constexpr double DarkDensity = 1e-6;
constexpr double FlatProfile = 0.1; // pixels: a profile this low lies on the map's edge

size_t at(const Chi2Map &map, int column, int row) {
    return static_cast<size_t>(map.cellIndex(column, row));
}

double densityAt(const Chi2Map &map, const MapLayer &l, int column, int row) {
    return l.density[at(map, column, row)];
}

bool inRegion(const Chi2Map &map, const MapLayer &l, int column, int row) {
    return l.inRegion[at(map, column, row)] != 0;
}

// Positions outside the image are dropped here, so callers need no check of their own.
void setPixel(QImage &image, int column, int row, QColor colour) {
    if (column >= 1 && row >= 1 && column <= image.width() && row <= image.height())
        image.setPixelColor(column - 1, row - 1, colour);
}

// The profiles of the density through the maximum: along its row the density rises from the
// bottom edge, along its column from the left edge.
void drawProfiles(QImage &image, const Chi2Map &map, MapLayer &l, int headColumn, int headRow) {
    const int nx = map.nx(), ny = map.ny();
    auto mark = [&](int column, int row) {
        if (column < 1 || row < 1 || column > nx || row > ny)
            return;
        setPixel(image, column, row, ProfileColour);
        l.drawn[at(map, column, row)] = 1;
    };
    // With ny = 101 a density of 0.5 gives h = 50 and row 51, and a density of 1 reaches row 1 at
    // the top. The negative density of a cell not computed falls under FlatProfile and stays on
    // the bottom edge.
    for (int i = 1; i <= nx; ++i) {
        const double h = (ny - 1) * densityAt(map, l, i, headRow);
        mark(i, h < FlatProfile ? ny : static_cast<int>(std::lround(ny - h)));
    }
    // The same turned on its side: with nx = 101 a density of 0.25 gives w = 25 and column 26.
    for (int j = 1; j <= ny; ++j) {
        const double w = (nx - 1) * densityAt(map, l, headColumn, j);
        mark(w < FlatProfile ? 1 : static_cast<int>(std::lround(w + 1)), j);
    }
}

} // namespace

int FinishedShade(double z) {
    if (z > 1)
        return 255;
    if (z < DarkDensity)
        return 0;
    // The root lifts the faint cells: 0.01 gets shade 25, where a linear scale would give 2. The
    // cast cuts the fraction off, so 0.25 gives 127.
    return static_cast<int>(255 * std::sqrt(z));
}

bool OnRegionBorder(const Chi2Map &map, const MapLayer &l, int column, int row) {
    if (!inRegion(map, l, column, row))
        return false;
    const int nx = map.nx(), ny = map.ny();
    // The two neighbours are compared with each other, not with the cell, so a cell with both of
    // them inside or both outside is no border in this direction. Cells in the first and last
    // column skip this test, as they lack a neighbour.
    if (column >= 2 && column < nx && densityAt(map, l, column + 1, row) > 0 &&
        inRegion(map, l, column - 1, row) != inRegion(map, l, column + 1, row))
        return true;
    return row >= 2 && row < ny &&
           inRegion(map, l, column, row - 1) != inRegion(map, l, column, row + 1);
}

QImage DrawMap(Chi2Map &map, MapMode mode) {
    const int nx = map.nx(), ny = map.ny();
    // An image of zero width or height would be null and could not be filled, hence at least one
    // pixel.
    QImage image(std::max(nx, 1), std::max(ny, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    MapLayer &l = map.layer(mode);
    if (!l.ready || l.order.empty())
        return image;
    const int head = l.order.front();
    // Cells are numbered column by column from 0: with ny = 100, head 250 is column 3, row 51.
    const int headColumn = head / ny + 1, headRow = head % ny + 1;
    drawProfiles(image, map, l, headColumn, headRow);
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            // Checked before the colours, so a profile wins over the head cell and the region's
            // border where it crosses them.
            if (l.drawn[at(map, i, j)])
                continue;
            const double z = densityAt(map, l, i, j);
            QColor colour;
            if (z < 0)
                colour = Qt::white;
            else if (i == headColumn && j == headRow)
                colour = HeadColour;
            else if (OnRegionBorder(map, l, i, j))
                colour = BorderColour;
            else
                colour = QColor(FinishedShade(z), FinishedShade(z), 0);
            setPixel(image, i, j, colour);
        }
    return image;
}

void PaintComputedPixel(QImage &image, int column, int row, int shade) {
    setPixel(image, column, row, QColor(shade, shade, 0));
}

} // namespace orven::fittingui
