#include "processing/response_convolution.h"

#include "fitting/letters.h"
#include "processing/deconvolution_response.h"
#include "shell/libraries.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace orven {
namespace {

// Elements of a matrix row below this fraction of its largest are left out of its band.
constexpr double Negligible = 1e-20;
// Points count as equally spaced when none lies further than this many units of the last place
// of the largest energy from the straight line through the first and the last.
constexpr double SpacingUlps = 64;
constexpr int LetterE = 'e' - 'a';

// Σ x[j]·y[j] in four sums, so that the products of a long band are added in parallel.
double bandDot(const double *x, const double *y, int count) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        s0 += x[j] * y[j];
        s1 += x[j + 1] * y[j + 1];
        s2 += x[j + 2] * y[j + 2];
        s3 += x[j + 3] * y[j + 3];
    }
    for (; j < count; ++j)
        s0 += x[j] * y[j];
    return (s0 + s1) + (s2 + s3);
}

// R evaluated with z, the energy of the output point, only when the formula reads it.
bool dependsOnOffsetAlone(const CompiledFormula &formula) {
    return !VariablesOf(formula).test('z' - 'a');
}

bool equallySpaced(const double *e, int n) {
    const double step = (e[n - 1] - e[0]) / (n - 1);
    if (!(step > 0))
        return false;
    const double tolerance =
        SpacingUlps * DBL_EPSILON * std::max(std::fabs(e[0]), std::fabs(e[n - 1]));
    for (int i = 0; i < n; ++i)
        if (std::fabs(e[i] - (e[0] + i * step)) > tolerance)
            return false;
    return true;
}

size_t powerOfTwoFrom(size_t n) {
    size_t m = 4;
    while (m < n)
        m *= 2;
    return m;
}

} // namespace

bool ResponseConvolution::madeFor(const CompiledFormula &formula, const Curve &energies, int first,
                                  int last) const {
    return m_made && first == m_first && last - first + 1 == static_cast<int>(m_energies.size()) &&
           formula == m_formula &&
           std::equal(m_energies.begin(), m_energies.end(), energies.begin() + first);
}

bool ResponseConvolution::make(const CompiledFormula &formula, const Curve &energies, int first,
                               int last, int progressCode, Window window) {
    m_made = false;
    m_uniform.reset();
    const int n = last - first + 1;
    if (first < 0 || last > MaxPointIndex || !EnoughPoints(n, window))
        return false;
    const double *e = energies.data() + first;
    const bool made = dependsOnOffsetAlone(formula) && equallySpaced(e, n)
                          ? makeUniform(formula, e, n, progressCode, window)
                          : makeMatrix(formula, e, n, progressCode, window);
    if (!made)
        return false;
    m_formula = formula;
    m_first = first;
    m_energies.assign(e, e + n);
    m_made = true;
    return true;
}

bool ResponseConvolution::makeMatrix(const CompiledFormula &formula, const double *e, int n,
                                     int progressCode, Window window) {
    ResponseRows response(formula, e, n, window);
    const RowProgress progress(window, progressCode, n);
    std::vector<double> row(static_cast<size_t>(n));
    m_rows.assign(static_cast<size_t>(n), Band{});
    m_elements.clear();
    for (int i = 0; i < n; ++i) {
        if (!progress.step(i) || !response.normalisedRow(i, row.data()))
            return false;
        double largest = 0;
        for (double v : row)
            largest = std::max(largest, std::fabs(v));
        const double floor = largest * Negligible;
        int begin = 0, end = n;
        while (begin < end && std::fabs(row[static_cast<size_t>(begin)]) < floor)
            ++begin;
        while (end > begin && std::fabs(row[static_cast<size_t>(end - 1)]) < floor)
            --end;
        m_rows[static_cast<size_t>(i)] = {begin, end, m_elements.size()};
        m_elements.insert(m_elements.end(), row.begin() + begin, row.begin() + end);
    }
    return true;
}

bool ResponseConvolution::makeUniform(const CompiledFormula &formula, const double *e, int n,
                                      int progressCode, Window window) {
    const double step = (e[n - 1] - e[0]) / (n - 1);
    // r(k) for the offsets k·step, k = −(n − 1) … n − 1.
    std::vector<double> offsets(static_cast<size_t>(2 * n - 1)), r(offsets.size());
    for (int k = -(n - 1); k <= n - 1; ++k)
        offsets[static_cast<size_t>(k + n - 1)] = k * step;
    std::array<double, 26> letters{};
    std::array<const double *, 26> columns{};
    columns[LetterE] = offsets.data();
    const auto evaluate = Lib()._ALGFUNC_POINTS;
    uint8_t code = 4;
    const int32_t count = static_cast<int32_t>(offsets.size());
    if (!evaluate || evaluate(formula.data(), letters.data(), 26, columns.data(), count, r.data(),
                              &code) < count) {
        ShowDeconvolutionError(window, "Can not calculate formula");
        return false;
    }
    m_weights.resize(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        m_weights[static_cast<size_t>(j)] = e[std::min(j + 1, n - 1)] - e[std::max(j - 1, 0)];
    // The row sums, once, as the rows of the matrix would give them.
    const RowProgress progress(window, progressCode, n);
    m_rowSums.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!progress.step(i))
            return false;
        // Row i holds r(i − j) for j = 0 … n − 1: offsets i … i − n + 1, backwards.
        double sum = 0;
        for (int j = 0; j < n; ++j)
            sum += r[static_cast<size_t>(i - j + n - 1)] * m_weights[static_cast<size_t>(j)];
        if (sum == 0) {
            ShowDeconvolutionError(window, "Can not normalize W(E)");
            return false;
        }
        m_rowSums[static_cast<size_t>(i)] = sum;
    }
    std::vector<double> kernel(powerOfTwoFrom(static_cast<size_t>(2 * n - 1)), 0.0);
    for (int k = -(n - 1); k <= n - 1; ++k)
        kernel[(static_cast<size_t>(k) + kernel.size()) % kernel.size()] =
            r[static_cast<size_t>(k + n - 1)];
    m_uniform = std::make_unique<CyclicConvolution>(kernel);
    return true;
}

void ResponseConvolution::apply(const Curve &input, Curve &output) const {
    const double *y = input.data() + m_first;
    const size_t n = m_energies.size();
    if (m_uniform) {
        std::vector<double> x(m_uniform->length(), 0.0);
        for (size_t j = 0; j < n; ++j)
            x[j] = m_weights[j] * y[j];
        m_uniform->apply(x.data(), x.data());
        for (size_t i = 0; i < n; ++i)
            output[static_cast<size_t>(m_first) + i] = x[i] / m_rowSums[i];
        return;
    }
    // All rows are formed before any is stored, so that output may be input.
    std::vector<double> result(n);
    for (size_t i = 0; i < n; ++i) {
        const Band &b = m_rows[i];
        result[i] = bandDot(m_elements.data() + b.offset, y + b.begin, b.end - b.begin);
    }
    std::copy(result.begin(), result.end(), output.begin() + m_first);
}

} // namespace orven
