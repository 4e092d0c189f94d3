// The powers of x near 1e4 span forty orders of magnitude, and the normal equations would square
// that. So x is divided by the power of two at or above its largest magnitude (which is exact),
// each column of the design matrix is scaled to unit length, and the system is solved by
// Householder QR with column pivoting; columns that add nothing in working precision are left out
// (coefficient 0).
#include "power_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace splines {
namespace {

/// t^power by repeated squaring (a few exact-enough products instead of the general pow), with a
/// negative power counted as 0 at t = 0.
double powerOf(double t, int power) {
    if (t == 0)
        return power == 0 ? 1.0 : 0.0;
    double result = 1, base = t;
    for (unsigned n = power < 0 ? -static_cast<unsigned>(power) : power; n != 0; n >>= 1) {
        if (n & 1)
            result *= base;
        base *= base;
    }
    return power < 0 ? 1 / result : result;
}

/// The Euclidean length of v[from ...]. The squares are summed as they are where none can
/// overflow or vanish beside the largest; otherwise each is scaled by the largest so far.
double norm(const std::vector<double> &v, std::size_t from) {
    double largest = 0;
    for (std::size_t i = from; i < v.size(); ++i)
        largest = std::max(largest, std::fabs(v[i]));
    if (largest >= 1e-150 && largest <= 1e150) {
        double sum = 0;
        for (std::size_t i = from; i < v.size(); ++i)
            sum += v[i] * v[i];
        return std::sqrt(sum);
    }
    double scale = 0, sum = 1;
    for (std::size_t i = from; i < v.size(); ++i) {
        double a = std::fabs(v[i]);
        if (a == 0)
            continue;
        if (a > scale) {
            sum = 1 + sum * (scale / a) * (scale / a);
            scale = a;
        } else {
            sum += (a / scale) * (a / scale);
        }
    }
    return scale * std::sqrt(sum);
}

struct Design {
    std::vector<std::vector<double>> columns; // one per fitted power, unit length
    std::vector<double> columnScale;          // the column's coefficient = solution / scale
    std::vector<int> powers;
    std::vector<double> y;
};

Design buildDesign(const double *pairs, int first, int last, const std::vector<int> &powers) {
    std::vector<double> xs, ys;
    xs.reserve(static_cast<std::size_t>(last - first) + 1);
    ys.reserve(xs.capacity());
    double largest = 0;
    for (int i = first; i <= last; ++i) {
        double x = pairs[2 * i], y = pairs[2 * i + 1];
        if (std::isfinite(x) && std::isfinite(y)) {
            xs.push_back(x);
            ys.push_back(y);
            largest = std::fmax(largest, std::fabs(x));
        }
    }
    // x = t * 2^exponent with |t| < 1.
    int exponent = 0;
    if (largest > 0)
        std::frexp(largest, &exponent);
    double inverseScale = std::ldexp(1.0, -exponent);

    Design d;
    std::vector<std::vector<double>> columns(powers.size());
    for (std::vector<double> &column : columns)
        column.reserve(xs.size());
    std::vector<double> values(powers.size());
    for (std::size_t row = 0; row < xs.size(); ++row) {
        bool finite = true;
        for (std::size_t c = 0; c < powers.size(); ++c) {
            values[c] = powerOf(xs[row] * inverseScale, powers[c]);
            finite = finite && std::isfinite(values[c]);
        }
        if (!finite)
            continue;
        for (std::size_t c = 0; c < powers.size(); ++c)
            columns[c].push_back(values[c]);
        d.y.push_back(ys[row]);
    }
    for (std::size_t c = 0; c < powers.size(); ++c) {
        double length = norm(columns[c], 0);
        if (!(length > 0) || !std::isfinite(length))
            continue;
        for (double &v : columns[c])
            v /= length;
        d.columns.push_back(std::move(columns[c]));
        d.columnScale.push_back(std::ldexp(length, exponent * powers[c]));
        d.powers.push_back(powers[c]);
    }
    return d;
}

/// Householder QR with column pivoting; returns the solution of the leading well-determined
/// columns (others 0) in the design's column order.
std::vector<double> solveLeastSquares(Design &d) {
    std::size_t m = d.y.size(), n = d.columns.size();
    std::vector<std::size_t> order(n);
    for (std::size_t c = 0; c < n; ++c)
        order[c] = c;
    auto &a = d.columns;
    std::vector<double> &y = d.y;
    std::vector<double> diagonal;
    double tolerance = 0;
    std::size_t rank = 0;
    for (std::size_t k = 0; k < n && k < m; ++k) {
        std::size_t best = k;
        double bestNorm = -1;
        for (std::size_t c = k; c < n; ++c) {
            double cn = norm(a[order[c]], k);
            if (cn > bestNorm) {
                bestNorm = cn;
                best = c;
            }
        }
        if (k == 0)
            tolerance = bestNorm * static_cast<double>(m > n ? m : n) * DBL_EPSILON;
        if (!(bestNorm > tolerance))
            break;
        std::swap(order[k], order[best]);
        std::vector<double> &v = a[order[k]];
        // Reflect v[k..] onto -sign(v[k]) * |v[k..]| e_k.
        double alpha = v[k] >= 0 ? -bestNorm : bestNorm;
        v[k] -= alpha;
        double vNorm2 = 0;
        for (std::size_t i = k; i < m; ++i)
            vNorm2 += v[i] * v[i];
        auto reflect = [&](std::vector<double> &w) {
            double dotVW = 0;
            for (std::size_t i = k; i < m; ++i)
                dotVW += v[i] * w[i];
            double f = 2 * dotVW / vNorm2;
            for (std::size_t i = k; i < m; ++i)
                w[i] -= f * v[i];
        };
        for (std::size_t c = k + 1; c < n; ++c)
            reflect(a[order[c]]);
        reflect(y);
        diagonal.push_back(alpha);
        rank = k + 1;
    }

    // Back substitution on R (row k of R: diagonal[k], then a[order[c]][k] for c > k).
    std::vector<double> solution(n, 0.0);
    for (std::size_t k = rank; k-- > 0;) {
        double sum = y[k];
        for (std::size_t c = k + 1; c < rank; ++c)
            sum -= a[order[c]][k] * solution[order[c]];
        solution[order[k]] = sum / diagonal[k];
    }
    return solution;
}

} // namespace

void fitPowers(const double *pairs, int first, int last, int lowPower, int highPower,
               double *coefficients) {
    if (!coefficients || highPower < lowPower)
        return;
    std::vector<int> marked;
    for (int k = 0; k <= highPower - lowPower; ++k) {
        if (coefficients[k] != 0)
            marked.push_back(highPower - k);
        coefficients[k] = 0;
    }
    if (first < 0)
        first = 0;
    if (!pairs || marked.empty() || last < first)
        return;

    Design d = buildDesign(pairs, first, last, marked);
    if (d.y.empty() || d.columns.empty())
        return;
    std::vector<double> solution = solveLeastSquares(d);
    for (std::size_t c = 0; c < d.powers.size(); ++c) {
        double coefficient = solution[c] / d.columnScale[c];
        // Beyond double range (a power of an enormous x) the power cannot be used at all.
        if (std::isfinite(coefficient))
            coefficients[highPower - d.powers[c]] = coefficient;
    }
}

} // namespace splines
