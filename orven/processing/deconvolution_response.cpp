#include "processing/deconvolution_response.h"

#include "processing/deconvolution.h"
#include "processing/deconvolution_matrix.h"
#include "shell/libraries.h"

#include "platform/messages.h"
#include "platform/progress.h"

#include <algorithm>
#include <cmath>

namespace orven {
namespace {

constexpr int LetterE = 'e' - 'a';
constexpr int LetterZ = 'z' - 'a';

} // namespace

bool RowProgress::step(int done) const {
    if (platform::StopRequested(m_window))
        return false;
    platform::ReportProgress(m_window, m_code, done, m_total);
    return true;
}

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
    return modeTF == 1 ? std::log(std::fabs(i0 / i1)) : i1 / i0;
}

void ShowDeconvolutionError(Window owner, const char *text) {
    platform::MessageBox(owner, text, "Error", platform::Icon::Exclamation);
}

bool Convolve(int first, int last, int16_t modeTF, const CompiledFormula &formula,
              const Curve &energies, Curve &output, const Curve &input, const Curve *i0Result,
              Window window) {
    const int n = last - first + 1;
    if (first < 0 || last > MaxPointIndex || !EnoughPoints(n, window))
        return false;
    ResponseRows response(formula, energies.data() + first, n, window);
    const RowProgress progress(window, platform::ProgressIntegrating, n);
    std::vector<double> row(static_cast<size_t>(n)), result(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!progress.step(i) || !response.normalisedRow(i, row.data()))
            return false;
        result[static_cast<size_t>(i)] = Dot(row.data(), input.data() + first, n);
    }
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(first + i);
        output[k] = i0Result
                        ? MuFromCurrents((*i0Result)[k], result[static_cast<size_t>(i)], modeTF)
                        : result[static_cast<size_t>(i)];
    }
    return true;
}

} // namespace orven
