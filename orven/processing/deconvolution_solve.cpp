// The deconvolution: the regularised least-squares solution of W·x = y with a smoothness
// penalty, through the eigen-decomposition of WᵀW + α·DᵀGD, with the statistics that help to
// choose α.
#include "processing/deconvolution.h"
#include "processing/deconvolution_matrix.h"
#include "processing/deconvolution_response.h"
#include "processing/span.h"
#include "shell/libraries.h"

#include "platform/progress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace orven {
namespace {

// Σ (check_i − r_i)² / Σ (r_i − background_i)² over the points 5 … n−5 (counted from 1); the
// plain sum of squares when the denominator is 0.
long double residualRatio(const double *check, const double *r, const double *background, int n) {
    long double residual = 0, signal = 0;
    for (int i = 4; i <= n - 6; ++i) {
        residual += std::pow(static_cast<long double>(check[i]) - r[i], 2);
        signal += std::pow(static_cast<long double>(r[i]) - background[i], 2);
    }
    return signal != 0 ? residual / signal : residual;
}

// The background at the measured points first … first + n − 1. `Preedge` lies on the processed
// points, which are the nodes of the new grid when that is on; between and beyond them it is
// taken on the straight line through the two nearest.
std::vector<double> backgroundAtMeasuredPoints(const Spectrum &s, int first, int n) {
    const IndexSpan work = Span(s.Params.WorkFirst, s.Params.WorkLast);
    const double *nodes = s.Energy->data();
    const Curve &background = *s.Preedge;
    std::vector<double> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double e = (*s.EnergyRaw)[static_cast<size_t>(first + i)];
        if (work.count() < 2) {
            values[static_cast<size_t>(i)] = background[static_cast<size_t>(work.first)];
            continue;
        }
        // The segment k … k + 1 with nodes[k] ≤ e < nodes[k + 1], or the end segment.
        const double *above = std::upper_bound(nodes + work.first + 1, nodes + work.last, e);
        const int k = static_cast<int>(above - nodes) - 1;
        const double low = nodes[k], high = nodes[k + 1];
        const double t = high != low ? (e - low) / (high - low) : 0;
        values[static_cast<size_t>(i)] = (1 - t) * background[static_cast<size_t>(k)] +
                                         t * background[static_cast<size_t>(k + 1)];
    }
    return values;
}

// What deconvolutions of different data on the same points share, and most of their work: the
// response matrix W and the eigen-decomposition of WᵀW + α·DᵀGD with its determinant.
struct Decomposition {
    SquareMatrix w;
    SquareMatrix vectors; // row k: the eigenvector of the eigenvalue lambda[k]
    std::vector<double> lambda;
    long double log10AbsDet = 0;
};

// False after a message or an interruption.
bool decompose(const Spectrum &s, Window window, Decomposition &d) {
    const int first = s.Params.RangeFirst;
    const int n = s.Params.RangeLast - first + 1;
    const double alpha = s.Params.DecRegularizer;
    const double *e = s.EnergyRaw->data() + first;

    // The response matrix (progress: its rows, then WᵀW, of 5N steps).
    const RowProgress rows(window, platform::ProgressMatrix, 5 * n);
    SquareMatrix &w = d.w;
    w = SquareMatrix(n);
    ResponseRows response(s.Params.responseFormula.compiled, e, n, window);
    for (int i = 0; i < n; ++i)
        if (!rows.step(i) || !response.normalisedRow(i, w[i]))
            return false;

    SquareMatrix &a = d.vectors;
    a = SquareMatrix(n);
    SquareMatrix scratch(n);
    if (!Gram(w, a, scratch,
              [&](double done) { return rows.step(n + static_cast<int>(4 * n * done)); }))
        return false;
    AddSmoothnessPenalty(a, e, alpha);
    // The determinant keeps the bar full but still lets the user stop.
    scratch.copyFrom(a);
    const auto logDet = Log10Determinant(scratch, [&](double) { return rows.step(5 * n); });
    if (!logDet)
        return false;
    d.log10AbsDet = logDet->log10Abs;
    scratch = SquareMatrix();

    std::vector<double> &lambda = d.lambda;
    lambda.assign(static_cast<size_t>(n), 0.0);
    std::vector<double> work(static_cast<size_t>(n));
    uint8_t fail = 0;
    if (!Lib()._HHRED_ALL || !Lib()._HHRED_ALL(window, static_cast<int16_t>(n), lambda.data(),
                                               work.data(), a.rows(), 1e-14, &fail))
        return false;
    if (fail != 0) {
        ShowDeconvolutionError(
            window, "More than 50 iterations are required to determine any one eigenvector");
        return false;
    }
    // Eigenvalues (ascending) within rounding of zero leave the solution and the evidence
    // without meaning; a response that is the same for every point gives them.
    if (lambda[0] <=
        n * std::numeric_limits<double>::epsilon() * lambda[static_cast<size_t>(n - 1)]) {
        ShowDeconvolutionError(window,
                               "The deconvolution matrix is singular: increase the regularizer");
        return false;
    }
    return true;
}

// The deconvolution of `DeconvInput` by a decomposition made for the spectrum's points:
// `DeconvResult`, the check convolution and the statistics.
void solve(Spectrum &s, const Decomposition &d, const Curve *i0Result) {
    const int first = s.Params.RangeFirst;
    const int n = s.Params.RangeLast - first + 1;
    const double alpha = s.Params.DecRegularizer;
    const double *y = s.DeconvInput->data() + first;
    const SquareMatrix &w = d.w;
    const SquareMatrix &v = d.vectors;

    // The data relative to their first value, so that a constant input gives x = y0 exactly.
    const double y0 = y[0];
    long double s0 = 0;
    std::vector<double> b(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        s0 += std::pow(static_cast<long double>(y[i]) - y0, 2);
        AddScaled(y[i] - y0, w[i], b.data(), n);
    }

    // x = y0 + Σ_k v_k·c_k/λ_k with c_k = v_k·b; the evidence from the same sums.
    long double q = 0, logLambda = 0;
    std::vector<double> x(static_cast<size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) {
        const double lk = d.lambda[static_cast<size_t>(k)];
        const double ck = Dot(v[k], b.data(), n);
        q += static_cast<long double>(ck) * ck / lk;
        logLambda += std::log(static_cast<long double>(lk));
        AddScaled(ck / lk, v[k], x.data(), n);
    }
    const long double logEvidence = -logLambda / 2 - n / 2.0L * std::log(std::fabs(s0 - q)) +
                                    (n / 2.0L - 1) * std::log(static_cast<long double>(alpha));

    Curve &result = *s.DeconvResult;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(first + i);
        const double xi = x[static_cast<size_t>(i)] + y0;
        result[k] = i0Result ? MuFromCurrents((*i0Result)[k], xi, s.Params.ModeTF) : xi;
    }
    Curve &check = *s.ConvOfDeconvMu;
    for (int i = 0; i < n; ++i)
        check[static_cast<size_t>(first + i)] = Dot(w[i], result.data() + first, n);

    // The check convolution is compared with the measured mu (in the i0/i1 mode too: the
    // input there is a current, not mu).
    s.ResidualRatio = residualRatio(check.data() + first, s.InitialMu->data() + first,
                                    backgroundAtMeasuredPoints(s, first, n).data(), n);
    s.LogDetG = d.log10AbsDet;
    s.LogEvidence = logEvidence;
}

bool canDeconvolve(const Spectrum &s, Window window) {
    const int n = s.Params.RangeLast - s.Params.RangeFirst + 1;
    return s.DeconvInput && s.DeconvResult && s.ConvOfDeconvMu && EnoughPoints(n, window);
}

} // namespace

bool Deconvolve(Spectrum &s, const Curve *i0Result, Window window) {
    Decomposition d;
    if (!canDeconvolve(s, window) || !decompose(s, window, d))
        return false;
    solve(s, d, i0Result);
    platform::ReportProgress(window, platform::ProgressClear, 0, 0);
    return true;
}

bool DeconvolveCurrents(Spectrum &s, Window window) {
    Decomposition d;
    if (!s.I0 || !s.I1 || !canDeconvolve(s, window) || !decompose(s, window, d))
        return false;
    *s.DeconvInput = *s.I0;
    solve(s, d, nullptr);
    const auto i0Result = std::make_unique<Curve>(*s.DeconvResult);
    *s.DeconvInput = *s.I1;
    solve(s, d, i0Result.get());
    platform::ReportProgress(window, platform::ProgressClear, 0, 0);
    return true;
}

} // namespace orven
