// The response function on the measured points, shared by the convolution and the
// deconvolution: normalised rows of the response matrix, progress and stop between rows, and
// the step from deconvolved or convolved currents to mu.
#pragma once

#include "spectra/spectrum.h"

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orven {

/// Between the rows of a long computation: lets the user stop it (Escape or a left click in the
/// window) and reports progress.
class RowProgress {
public:
    RowProgress(Window window, int code, int total)
        : m_window(window), m_code(code), m_total(total) {}
    /// False when a stop was requested; otherwise reports `done` steps of the total.
    bool step(int done) const;

private:
    Window m_window;
    int m_code, m_total;
};

/// Rows of the response matrix over the energies e[0 … n−1]: element j of row i is
/// R(e_i − e_j, e_i)·w_j divided by the sum of the row, where w_j is the distance between the
/// neighbours of point j (one neighbour at the ends) and R is evaluated with e = e_i − e_j,
/// z = e_i and every other letter 0.
class ResponseRows {
public:
    ResponseRows(const CompiledFormula &formula, const double *energies, int count, Window owner);
    /// Fills row[0 … n−1]; false after the message when R cannot be evaluated or the row sums
    /// to 0.
    bool normalisedRow(int i, double *row);

private:
    const CompiledFormula &m_formula;
    const double *m_energies;
    std::vector<double> m_weights;
    std::array<double, 26> m_letters{};
    Window m_owner;
};

/// True for ranges of at least 4 points; otherwise shows why nothing is computed.
bool EnoughPoints(int count, Window owner);

/// mu from the deconvolved or convolved currents: ln |i0/i1| in transmission (`modeTF` = 1),
/// i1/i0 otherwise.
double MuFromCurrents(double i0, double i1, int16_t modeTF);

/// Shows an error box owned by `owner` (caption "Error", exclamation icon).
void ShowDeconvolutionError(Window owner, const char *text);

} // namespace orven
