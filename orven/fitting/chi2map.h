// χ² maps of two parameters: on a grid of pixels over the ranges of the two parameters, the
// relative probability density exp(−(χ² − χ²₀)/2), computed either exactly (the fit evaluated at
// every pixel, all other parameters at their fitted values) or from the quadratic form of the
// curvatures ("decomposed"). Each map keeps its cells in decreasing order of density, so that
// the smallest region holding a probability content is a walk from the top, and reports its own
// correlation coefficient. Both maps may be held at once.
#pragma once

#include "fitting/chi2rule.h"
#include "fitting/constraints.h"
#include "fitting/curvature.h"
#include "fitting/workspace.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orven {

enum class MapMode : uint8_t { Decomposed = 0, Exact = 1 };

/// The default probability content of the marked region.
constexpr double DefaultConfidenceLevel = 0.393;

/// The ranges of a map and the ellipticity of its two parameters.
struct MapRanges {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    /// g_XY² / (g_XX·g_YY).
    double ellipticity = 0;
};

/// The ranges for the entries `xIndex` and `yIndex` (0-based) of `table`: four standard
/// deviations to each side of the fitted values (of the pair's joint ellipse when it is one),
/// kept on the side of zero of the value and within a factor 10 of it for every parameter but
/// the last entry. Nothing when either entry has no valid curvature (or is not in the table).
std::optional<MapRanges> ComputeMapRanges(const CurvatureTable &table, int xIndex, int yIndex);

/// Label 312: the ellipticity with 4 decimals; red when it is below 0 or at least 1.
std::string EllipticityText(double ellipticity);
bool EllipticityIsOdd(double ellipticity);

/// The cells of one mode. Cell (i, j), column i = 1 … nx and row j = 1 … ny, stands for
/// x_i = xmin + (i − 1)·(xmax − xmin)/(nx − 1) and y_j = ymax − (j − 1)·(ymax − ymin)/(ny − 1).
struct MapLayer {
    std::vector<double> chi2;
    /// Relative density (1 at the maximum); −1 for a cell the computation did not reach.
    std::vector<double> density;
    /// Probability (sum 1 over the map); 0 for a cell the computation did not reach.
    std::vector<double> probability;
    std::vector<uint8_t> inRegion;
    /// Set and used by the map drawing.
    std::vector<uint8_t> drawn;
    /// The computed cells in decreasing order of density (ties in the order of computation).
    std::vector<int> order;
    double sum = 0, maximum = 0;
    bool ready = false;
    /// The map's own correlation coefficient, when it could be formed.
    std::optional<double> correlation;
};

/// Watches a map computation: the stop signal is polled before each column, and each pixel is
/// handed on with its shade (red = green = shade, blue = 0) the moment it is known.
struct MapObserver {
    std::function<bool()> stopRequested;
    std::function<void(int column, int row, int shade)> paintPixel;
};

/// What a computation needs besides the map: the rows of the two parameters in the workspace,
/// their fitted values and curvatures, and χ²₀ of the statistics.
struct MapInput {
    int xRow = 1, yRow = 2;
    double xValue = 0, yValue = 0;
    double gXX = 0, gYY = 0, gXY = 0;
    double fittedChi2 = 0;
};

/// The map input for the entries `xIndex` and `yIndex` (0-based) of `table`.
MapInput MapInputOf(const CurvatureTable &table, int xIndex, int yIndex, double fittedChi2);

class Chi2Map {
public:
    /// Gives the map nx × ny cells; the cells are made anew only when the counts change.
    void allocate(int nx, int ny);
    int nx() const { return m_nx; }
    int ny() const { return m_ny; }
    int cellIndex(int column, int row) const { return (column - 1) * m_ny + (row - 1); }

    MapRanges ranges;
    double x(int column) const;
    double y(int row) const;

    MapLayer &layer(MapMode mode) { return m_layers[static_cast<size_t>(mode)]; }
    const MapLayer &layer(MapMode mode) const { return m_layers[static_cast<size_t>(mode)]; }

    /// The decomposed map: χ² = χ²₀ + ½(g_XX·Δx² + g_YY·Δy²) + g_XY·Δx·Δy at every cell. True
    /// when the map is ready (see `finish`).
    bool computeDecomposed(const MapInput &input, const MapObserver &observer);
    /// The exact map: the fit is evaluated at every cell in the vertex of the x parameter's row
    /// (all other parameters at the fitted point of vertex 0, the constraints applied) and its χ²
    /// shown by `scale`. A failed evaluation ends the loops; after them vertex 0 is evaluated
    /// again so that the curves show the fitted point. True when the map is ready; false at once
    /// when the input does not name two different rows of the workspace.
    bool computeExact(const MapInput &input, FitWorkspace &workspace,
                      const ConstraintSet &constraints, const Chi2Scale &scale,
                      const MapObserver &observer);

    /// Marks the cells from the top of the order until their probabilities add up to `level`
    /// (at least the top cell); returns the relative density of the last one, nothing when the
    /// map of `mode` is not ready.
    std::optional<double> findRegion(MapMode mode, double level);
    /// Clears the region marks and the drawing flags of both modes.
    void clearMarks();
    void clearDrawn();

private:
    void reset(MapLayer &layer);
    void update(MapLayer &layer, int column, int row, double chi2, double fittedChi2,
                const MapObserver &observer);
    bool finish(MapLayer &layer);
    std::optional<double> correlationOf(const MapLayer &layer) const;

    int m_nx = 0, m_ny = 0;
    MapLayer m_layers[2];
};

/// Label 313 after a region search: "Z level(max=1) =" and the level (scientific, width 13,
/// compacted).
std::string RegionLevelText(double level);
/// Label 421: the correlation coefficient (scientific, width 12, compacted) or "-----".
std::string MapCorrelationText(const std::optional<double> &correlation);
/// Label 313 with the cursor over pixel (p, q) of the map: "(p,q)=(x," a line break, "y)=" and,
/// when the map of `mode` is ready and has a positive density there, that density.
std::string MapReadoutText(const Chi2Map &map, MapMode mode, int p, int q);

/// The pixels granted for a typed count with `room` pixels in the dialog.
struct PixelGrant {
    int count = 0;
    /// The pixels asked for beyond the room; the view can be moved by this many.
    int offsetLimit = 0;
    /// The view arrows are shown.
    bool arrows = false;
};
/// Nothing when `requested` is below 2 (a map spans its range between two pixels at least).
std::optional<PixelGrant> GrantPixels(long requested, int room);

/// The entry an axis shows after `chosen` was picked for it while the other axis shows
/// `other`: picking the other axis's parameter moves on to the next one (after the last: the
/// first).
int ChooseAxis(int chosen, int other, int count);

} // namespace orven
