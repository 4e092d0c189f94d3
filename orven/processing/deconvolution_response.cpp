/*
 * Evaluates the response formula as normalised matrix rows and convolves curves with it. A
 * ResponseRows object derives integration weights from the energies once, and normalisedRow then
 * evaluates, weights and normalises one row per call. Convolve does not use these rows: it goes
 * through ResponseConvolution and, when given an i0 result, combines the two currents into mu with
 * MuFromCurrents.
 */
#include "processing/deconvolution_response.h"

#include "processing/deconvolution.h"
#include "processing/response_convolution.h"
#include "shell/libraries.h"

#include "platform/messages.h"
#include "platform/progress.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace orven {
namespace {

constexpr int LetterE = 'e' - 'a';
constexpr int LetterZ = 'z' - 'a';

} // namespace

// The stop request is polled first, so an interrupted step is not reported as progress.
bool RowProgress::step(int done) const {
    if (platform::StopRequested(m_window))
        return false;
    platform::ReportProgress(m_window, m_code, done, m_total);
    return true;
}

// An inner point weighs the distance between its two neighbours, an end point its single interval:
// energies 0, 1, 3 give 1, 3, 2. normalisedRow reads the energies again through the same pointer,
// so they must outlive this object.
ResponseRows::ResponseRows(const CompiledFormula &formula, const double *energies, int count,
                           Window owner)
    : m_formula(formula), m_energies(energies), m_weights(static_cast<size_t>(count)),
      m_owner(owner) {
    // Twice the trapezoid weights; the factor cancels in the normalisation.
    for (int j = 0; j < count; ++j)
        m_weights[static_cast<size_t>(j)] =
            energies[std::min(j + 1, count - 1)] - energies[std::max(j - 1, 0)];
}

bool ResponseRows::normalisedRow(int i, double *row) {
    const auto evaluate = Lib()._ALGFUNC_POINTS;
    const int n = static_cast<int>(m_weights.size());
    const double energy = m_energies[i];
    // In row i the letter z is the energy of point i, while e takes the offset E_i − E_j for each
    // point j and is 0 on the diagonal.
    m_letters[LetterZ] = energy;
    std::vector<double> offsets(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        offsets[static_cast<size_t>(j)] = energy - m_energies[j];
    std::array<const double *, 26> columns{};
    columns[LetterE] = offsets.data();
    uint8_t code = 4;
    if (!evaluate ||
        evaluate(m_formula.data(), m_letters.data(), 26, columns.data(), n, row, &code) < n) {
        ShowDeconvolutionError(m_owner, "Can not calculate formula");
        return false;
    }
    double sum = 0;
    for (int j = 0; j < n; ++j) {
        row[j] *= m_weights[static_cast<size_t>(j)];
        sum += row[j];
    }
    // The sum is the divisor below, so zero must be refused. Otherwise the row is scaled to sum to
    // 1: a constant response over energies 0, 1, 3 gives 1/6, 1/2, 1/3.
    if (sum == 0) {
        ShowDeconvolutionError(m_owner, "Can not normalize W(E)");
        return false;
    }
    for (int j = 0; j < n; ++j)
        row[j] /= sum;
    return true;
}

bool EnoughPoints(int count, Window owner) {
    if (count >= 4)
        return true;
    ShowDeconvolutionError(owner, "Too few points inside the energy limits: at least 4 are needed");
    return false;
}

double MuFromCurrents(double i0, double i1, int16_t modeTF) {
    // For i0 = 100 and i1 = 50, mode 1 gives ln 2 ≈ 0.693 and other modes give 0.5.
    return modeTF == 1 ? std::log(std::fabs(i0 / i1)) : i1 / i0;
}

void ShowDeconvolutionError(Window owner, const char *text) {
    platform::MessageBox(owner, text, "Error", platform::Icon::Exclamation);
}

bool Convolve(int first, int last, int16_t modeTF, const CompiledFormula &formula,
              const Curve &energies, Curve &output, const Curve &input, const Curve *i0Result,
              Window window) {
    ResponseConvolution response;
    if (!response.make(formula, energies, first, last, platform::ProgressIntegrating, window))
        return false;
    if (!i0Result) {
        response.apply(input, output);
        return true;
    }
    // The convolved i1 goes to a temporary curve, so that output receives nothing but mu.
    auto convolved = std::make_unique<Curve>();
    response.apply(input, *convolved);
    for (int k = first; k <= last; ++k)
        output[k] = MuFromCurrents((*i0Result)[k], (*convolved)[k], modeTF);
    return true;
}

} // namespace orven
