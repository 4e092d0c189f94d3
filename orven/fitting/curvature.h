// The curvature of χ² at the fitted point, measured by second differences: one entry per
// parameter row of the fitting workspace with its diagonal curvature g_ii and its errors, and
// one cell per ordered pair of rows with the mixed curvature g_ij and the correlation r_ij.
#pragma once

#include "fitting/chi2rule.h"
#include "fitting/constraints.h"
#include "fitting/workspace.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orven {

/// Which error the table and the copies show (radios 712, 721, 711).
enum class ErrorKind : uint8_t { Independent = 0, SupremeProjection = 1, Integrated = 2 };

/// How the curvature of χ² at the fitted point is measured: by second differences of χ², or
/// from the Jacobian of the residuals as g = 2·JᵀJ in the scale of χ² (the covariance
/// s²·(JᵀJ)⁻¹ of least squares).
enum class ErrorMethod : uint8_t { Differences = 0, Jacobian = 1 };

/// "differences" or "jacobian".
const char *ErrorMethodName(ErrorMethod method);

/// An error figure that could not be formed.
constexpr double UndefinedError = -1;

struct StatisticsEntry {
    std::string name; ///< the parameter's letter
    ConstraintKind constraint = ConstraintKind::None;
    double deltaIndependent = UndefinedError;
    double deltaSupreme = UndefinedError;
    double deltaIntegrated = UndefinedError;
    double chi2Plus = 0, chi2Minus = 0;
    double curvature = -1; ///< g_ii; −1 when it could not be measured
    double value = 0;      ///< the fitted value
    bool curvatureValid = false;

    bool isFree() const { return constraint != ConstraintKind::Equal; }
    double error(ErrorKind kind) const;
};

struct CurvatureCell {
    double curvature = 0;   ///< g_ij
    double chi2Lowered = 0; ///< χ² with both parameters lowered
    double correlation = 0; ///< r_ij, 0 when undefined
    bool defined = false;
};

/// The entries and cells of one evaluation. Rows are numbered 1 … count() as in the workspace.
class CurvatureTable {
public:
    CurvatureTable() = default;
    /// One entry per row of `workspace` (its letter, constraint kind and value in vertex 0) and
    /// count² cells, nothing measured yet.
    CurvatureTable(const FitWorkspace &workspace, const ConstraintSet &constraints);

    int count() const { return static_cast<int>(m_entries.size()); }
    StatisticsEntry &entry(int row) { return m_entries[index(row)]; }
    const StatisticsEntry &entry(int row) const { return m_entries[index(row)]; }
    /// The cell of rows `i` and `j`, stored row by row.
    CurvatureCell &cell(int i, int j) { return m_cells[cellIndex(i, j)]; }
    const CurvatureCell &cell(int i, int j) const { return m_cells[cellIndex(i, j)]; }
    const std::vector<StatisticsEntry> &entries() const { return m_entries; }
    /// Every cell back to unmeasured.
    void clearCells() { m_cells.assign(m_cells.size(), CurvatureCell{}); }
    /// How the curvatures were measured.
    ErrorMethod method() const { return m_method; }
    void setMethod(ErrorMethod method) { m_method = method; }

private:
    static size_t index(int row) { return static_cast<size_t>(row - 1); }
    size_t cellIndex(int i, int j) const { return index(i) * m_entries.size() + index(j); }

    std::vector<StatisticsEntry> m_entries;
    std::vector<CurvatureCell> m_cells;
    ErrorMethod m_method = ErrorMethod::Differences;
};

/// What the curvature measurement works with.
struct CurvatureRun {
    FitWorkspace &workspace;
    const ConstraintSet &constraints;
    bool errorsKnown = false;
    int nu = 0;
    /// Label 706 while the measurement goes on: the name of the parameter, or the names of the
    /// pair joined by "_".
    std::function<void(const std::string &)> showProgress;
};

/// χ² at the fitted point.
struct FittedChi2 {
    double raw = 0;    ///< as the vertex gave it
    double scaled = 0; ///< χ²₀: ν with unknown errors (ν ≥ 1, raw > 0), else the raw value
    Chi2Scale scale;   ///< from raw to shown values for every other vertex
};

/// Measures the curvatures at vertex 0 of the workspace (which must hold the fitted point with
/// the rows of `table`): each free parameter is raised and lowered by its step in its own
/// vertex, and each pair of curvature-valid parameters lowered together; the constraints are
/// applied before every evaluation, and vertex 0 is evaluated again at the end so that the
/// curves show the fitted point. The workspace must form χ² at its evaluations. False, with the
/// table partly filled, when an evaluation or the constraints failed.
bool MeasureCurvatures(CurvatureTable &table, const CurvatureRun &run, FittedChi2 &fitted);

/// Measures the curvatures at vertex 0 from the Jacobian of the residuals that form χ² under
/// `rule` (J by central differences, each point evaluated in vertex 0 with the constraints
/// applied to it): g = 2·JᵀJ in the scale of χ² for the free parameters, a parameter being valid
/// when its column of J is not 0. χ²₊ and χ²₋ are not measured (0). Vertex 0 is evaluated again
/// at the fitted point at the end. False, with the table partly filled, when an evaluation or
/// the constraints failed.
bool MeasureJacobianCurvatures(CurvatureTable &table, const CurvatureRun &run, const Chi2Rule &rule,
                               FittedChi2 &fitted);

} // namespace orven
