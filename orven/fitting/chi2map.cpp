/*
 * Computes chi2 over a grid of two parameters and turns it into a relative density, cell
 * probabilities and confidence regions. ComputeMapRanges proposes the window from the curvatures;
 * the map's size and ranges must be set before a compute call, since x() and y() derive every
 * cell's coordinates from them. Each compute call resets its layer, passes every cell through
 * update() and ends in finish(), which sorts and normalises. findRegion() and the readout take
 * densities only from a layer that finish() has made ready.
 */
#include "fitting/chi2map.h"

#include "fitting/errors.h"
#include "spectra/numbers.h"

#include <algorithm>
#include <cmath>

namespace orven {
namespace {

// Four standard deviations to each side of the fitted value.
constexpr double RangeWidth = 4;
constexpr double DensityExponentLimit = 4000;
constexpr double DarkDensity = 1e-6;
// Lies below every density, so the first cell replaces it; with no cell computed it stays negative
// and finish() refuses the layer.
constexpr double InitialMaximum = -1e300;

// The range stays on the side of zero where the value lies and within a factor 10 of it.
void keepNear(double value, double &min, double &max) {
    // A value of 2 allows at most the range from 0.2 to 20.
    if (value > 0) {
        min = std::max(min, 0.1 * value);
        max = std::min(max, 10 * value);
    } else {
        // Below zero the factors change ends: -2 allows from -20 to -0.2.
        min = std::max(min, 10 * value);
        max = std::min(max, 0.1 * value);
    }
}

// Truncates, so 0.5 gives 127. Densities above 1 occur where a cell's chi2 lies below the fitted
// one, as scaling by the maximum comes only in finish().
int shadeOf(double density) {
    if (density > 1)
        return 255;
    if (density < DarkDensity)
        return 0;
    return static_cast<int>(255 * density);
}

} // namespace

std::optional<MapRanges> ComputeMapRanges(const CurvatureTable &table, int xIndex, int yIndex) {
    if (xIndex < 0 || yIndex < 0 || xIndex >= table.count() || yIndex >= table.count())
        return std::nullopt;
    // Indices count from 0, table rows from 1.
    const StatisticsEntry &ex = table.entry(xIndex + 1);
    const StatisticsEntry &ey = table.entry(yIndex + 1);
    if (!ex.curvatureValid || !ey.curvatureValid)
        return std::nullopt;
    const double gxx = ex.curvature, gyy = ey.curvature;
    const double gxy = table.cell(yIndex + 1, xIndex + 1).curvature;
    MapRanges r;
    r.ellipticity = gxy * gxy / (gyy * gxx);
    const double det = gxx * gyy - gxy * gxy;
    double hx = 0, hy = 0;
    // Density falls as exp(-chi2/2), so a curvature g alone gives the variance 2/g. The first form
    // also counts the coupling: gxx=4, gyy=1, gxy=1 make det 3 and hx about 3.27, against 2.83
    // without it. It grows without bound as det nears zero, so nearly dependent pairs take the
    // second form.
    if (det > 0 && 1 - r.ellipticity > DependenceLimit) {
        hx = RangeWidth * std::sqrt(2 * gyy / det);
        hy = RangeWidth * std::sqrt(2 * gxx / det);
    } else {
        hx = RangeWidth * std::sqrt(2 / gxx);
        hy = RangeWidth * std::sqrt(2 / gyy);
    }
    r.xmin = ex.value - hx;
    r.xmax = ex.value + hx;
    r.ymin = ey.value - hy;
    r.ymax = ey.value + hy;
    // The last entry of the table is exempt from keepNear(), so its range may cross zero.
    const int last = table.count() - 1;
    if (xIndex != last)
        keepNear(ex.value, r.xmin, r.xmax);
    if (yIndex != last)
        keepNear(ey.value, r.ymin, r.ymax);
    return r;
}

std::string EllipticityText(double ellipticity) {
    return FixedText(ellipticity, 4);
}

bool EllipticityIsOdd(double ellipticity) {
    // Negative means curvatures of opposite sign; 1 or more means a determinant of zero or less,
    // so the quadratic form has no single minimum.
    return ellipticity < 0 || ellipticity >= 1;
}

MapInput MapInputOf(const CurvatureTable &table, int xIndex, int yIndex, double fittedChi2) {
    MapInput in;
    // The indices are not checked here; ComputeMapRanges returns nothing for bad ones.
    in.xRow = xIndex + 1;
    in.yRow = yIndex + 1;
    in.xValue = table.entry(in.xRow).value;
    in.yValue = table.entry(in.yRow).value;
    in.gXX = table.entry(in.xRow).curvature;
    in.gYY = table.entry(in.yRow).curvature;
    in.gXY = table.cell(in.yRow, in.xRow).curvature;
    in.fittedChi2 = fittedChi2;
    return in;
}

void Chi2Map::allocate(int nx, int ny) {
    // An unchanged size keeps the old results until the next compute call resets its layer.
    if (nx == m_nx && ny == m_ny)
        return;
    m_nx = nx;
    m_ny = ny;
    const size_t cells =
        static_cast<size_t>(std::max(nx, 0)) * static_cast<size_t>(std::max(ny, 0));
    for (MapLayer &l : m_layers) {
        l = MapLayer{};
        l.chi2.assign(cells, 0);
        // -1 marks a cell not computed yet, since a computed density is never negative.
        l.density.assign(cells, -1);
        l.probability.assign(cells, 0);
        l.inRegion.assign(cells, 0);
        l.drawn.assign(cells, 0);
    }
}

double Chi2Map::x(int column) const {
    if (m_nx < 2)
        return ranges.xmin;
    // Columns count from 1: with 5 columns over 0 to 8, column 2 lies at 2.
    return ranges.xmin + (column - 1) * (ranges.xmax - ranges.xmin) / (m_nx - 1);
}

double Chi2Map::y(int row) const {
    if (m_ny < 2)
        return ranges.ymax;
    // Rows run downwards, so row 1 is ymax.
    return ranges.ymax - (row - 1) * (ranges.ymax - ranges.ymin) / (m_ny - 1);
}

void Chi2Map::reset(MapLayer &l) {
    std::fill(l.chi2.begin(), l.chi2.end(), 0);
    std::fill(l.density.begin(), l.density.end(), -1);
    std::fill(l.probability.begin(), l.probability.end(), 0);
    std::fill(l.inRegion.begin(), l.inRegion.end(), 0);
    std::fill(l.drawn.begin(), l.drawn.end(), 0);
    l.order.clear();
    l.sum = 0;
    l.maximum = InitialMaximum;
    // Cleared at the start, so a pass that fails leaves no earlier result to be read as current.
    l.ready = false;
    l.correlation.reset();
}

void Chi2Map::update(MapLayer &l, int column, int row, double chi2, double fittedChi2,
                     const MapObserver &observer) {
    const int cell = cellIndex(column, row);
    // The density is 1 at the fitted chi2 and about 0.37 where chi2 is 2 higher. A NaN fails both
    // comparisons and gives 0.
    const double t = (chi2 - fittedChi2) / 2;
    const double density = t > -DensityExponentLimit && t < DensityExponentLimit ? std::exp(-t) : 0;
    l.chi2[static_cast<size_t>(cell)] = chi2;
    l.density[static_cast<size_t>(cell)] = density;
    if (observer.paintPixel)
        observer.paintPixel(column, row, shadeOf(density));
    l.sum += density;
    l.maximum = std::max(l.maximum, density);
    l.order.push_back(cell);
}

bool Chi2Map::finish(MapLayer &l) {
    // One stable sort gives the order of inserting each cell behind every cell at least as
    // dense: decreasing density, ties in the order the cells were computed.
    std::stable_sort(l.order.begin(), l.order.end(), [&l](int a, int b) {
        return l.density[static_cast<size_t>(a)] > l.density[static_cast<size_t>(b)];
    });
    // Stops before a division by zero, and ensures that correlationOf() finds a first cell in the
    // order.
    if (l.maximum <= 0 || l.sum <= 0)
        return false;
    for (int cell : l.order) {
        const size_t c = static_cast<size_t>(cell);
        // Needs the raw density, so it comes before the scaling: 0.8, 0.4, 0.4 give probabilities
        // 0.5, 0.25, 0.25 and densities 1, 0.5, 0.5.
        l.probability[c] = l.density[c] / l.sum;
        l.density[c] /= l.maximum;
    }
    l.ready = true;
    l.correlation = correlationOf(l);
    return true;
}

std::optional<double> Chi2Map::correlationOf(const MapLayer &l) const {
    const int head = l.order.front();
    // Deviations are taken from the densest cell, not from the mean. Cells are stored column by
    // column: with 10 rows, index 23 is column 3, row 4.
    const double x0 = x(head / m_ny + 1), y0 = y(head % m_ny + 1);
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 1; i <= m_nx; ++i)
        for (int j = 1; j <= m_ny; ++j) {
            const double q = l.probability[static_cast<size_t>(cellIndex(i, j))];
            const double dx = x(i) - x0, dy = y(j) - y0;
            sxy += q * dx * dy;
            sxx += q * dx * dx;
            syy += q * dy * dy;
        }
    // A single column or row has no spread in one direction, hence no correlation.
    if (sxx * syy > 0)
        return sxy / std::sqrt(sxx * syy);
    return std::nullopt;
}

bool Chi2Map::computeDecomposed(const MapInput &in, const MapObserver &observer) {
    MapLayer &l = layer(MapMode::Decomposed);
    reset(l);
    for (int i = 1; i <= m_nx; ++i) {
        // Asked once per column; the columns already done are still normalised into a partial map.
        if (observer.stopRequested && observer.stopRequested())
            break;
        const double dx = x(i) - in.xValue;
        for (int j = 1; j <= m_ny; ++j) {
            const double dy = y(j) - in.yValue;
            // The cross term carries no 0.5 because it occurs twice in the expansion.
            const double chi2 =
                in.fittedChi2 + 0.5 * (in.gXX * dx * dx + in.gYY * dy * dy) + in.gXY * dx * dy;
            update(l, i, j, chi2, in.fittedChi2, observer);
        }
    }
    return finish(l);
}

bool Chi2Map::computeExact(const MapInput &in, FitWorkspace &w, const ConstraintSet &constraints,
                           const Chi2Scale &scale, const MapObserver &observer) {
    MapLayer &l = layer(MapMode::Exact);
    reset(l);
    const auto isRow = [&w](int row) { return row >= 1 && row <= w.count(); };
    if (!isRow(in.xRow) || !isRow(in.yRow) || in.xRow == in.yRow)
        return false;
    // The vertex of the x parameter serves as scratch.
    const int vertex = in.xRow;
    // Parameters off the map start from the values of vertex 0; what the scratch vertex held
    // before is lost.
    w.copyVertex(0, vertex);
    bool failed = false;
    for (int i = 1; i <= m_nx && !failed; ++i) {
        if (observer.stopRequested && observer.stopRequested())
            break;
        w.setValue(in.xRow, vertex, x(i));
        for (int j = 1; j <= m_ny; ++j) {
            w.setValue(in.yRow, vertex, y(j));
            // Constraints come first, so that evaluate() sees the adjusted values. A failure ends
            // the whole pass, yet the cells before it are still normalised.
            if (!constraints.apply(w) || !w.evaluate(vertex)) {
                failed = true;
                break;
            }
            update(l, i, j, scale(w.chi2(vertex)), in.fittedChi2, observer);
        }
    }
    // Ends on vertex 0, so the last evaluation is not that of a map cell.
    if (constraints.apply(w))
        w.evaluate(0);
    return finish(l);
}

std::optional<double> Chi2Map::findRegion(MapMode mode, double level) {
    MapLayer &l = layer(mode);
    if (!l.ready)
        return std::nullopt;
    double sum = 0, z = 0;
    // Going from the densest cell down reaches the level with the fewest cells. Probabilities 0.5,
    // 0.25, 0.25 and level 0.7 mark two cells and return the second one's density. Earlier marks
    // stay, so clearMarks() must come first for a smaller region.
    for (int cell : l.order) {
        const size_t c = static_cast<size_t>(cell);
        sum += l.probability[c];
        l.inRegion[c] = 1;
        z = l.density[c];
        if (sum >= level)
            break;
    }
    return z;
}

void Chi2Map::clearMarks() {
    for (MapLayer &l : m_layers)
        std::fill(l.inRegion.begin(), l.inRegion.end(), 0);
}

void Chi2Map::clearDrawn() {
    for (MapLayer &l : m_layers)
        std::fill(l.drawn.begin(), l.drawn.end(), 0);
}

std::string RegionLevelText(double level) {
    return "Z level(max=1) =" + ScientificText(level, 13);
}

std::string MapCorrelationText(const std::optional<double> &correlation) {
    return correlation ? ScientificText(*correlation, 12) : "-----";
}

std::string MapReadoutText(const Chi2Map &map, MapMode mode, int p, int q) {
    std::string text = "(" + std::to_string(p) + "," + std::to_string(q) + ")=(" +
                       ScientificText(map.x(p), 12) + ",\n\r" + ScientificText(map.y(q), 12) + ")=";
    const MapLayer &l = map.layer(mode);
    if (l.ready && p >= 1 && p <= map.nx() && q >= 1 && q <= map.ny()) {
        const double density = l.density[static_cast<size_t>(map.cellIndex(p, q))];
        // Cells not computed or of zero density leave the text ending at the equals sign.
        if (density > 0)
            text += ScientificText(density, 12);
    }
    return text;
}

std::optional<PixelGrant> GrantPixels(long requested, int room) {
    if (requested < 2)
        return std::nullopt;
    PixelGrant g;
    // 800 requested with room for 600 gives 600 pixels, arrows and offsets up to 200; the count
    // never drops below 2.
    g.count = static_cast<int>(std::max<long>(2, std::min<long>(requested, room)));
    g.arrows = requested > room;
    g.offsetLimit = static_cast<int>(requested - g.count);
    return g;
}

int ChooseAxis(int chosen, int other, int count) {
    if (chosen != other || count < 2)
        return chosen;
    // Moves on to the next index, wrapping at the end, so the axes differ: 2 of 3 becomes 0.
    return chosen + 1 < count ? chosen + 1 : 0;
}

} // namespace orven
