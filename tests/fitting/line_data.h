// A straight line with a little wiggle and its least-squares fit: y = 1 + 2E + 0.1 sin 3E on
// E = 0 … 19. Its χ² is exactly quadratic in the line's two parameters, so the statistics of
// the fit have closed forms.
#pragma once

#include <cmath>
#include <vector>

namespace orven::testing {

inline double LineData(double e) {
    return 1 + 2 * e + 0.1 * std::sin(3 * e);
}

inline std::vector<double> LineEnergies() {
    std::vector<double> e;
    for (int i = 0; i < 20; ++i)
        e.push_back(i);
    return e;
}

/// The least-squares line a + b·E, its standard errors, the residual sum of squares and the
/// sums of E and E² over the points.
struct LineFit {
    double a = 0, b = 0, sa = 0, sb = 0, rss = 0;
    double sumE = 0, sumE2 = 0;
};

inline LineFit LeastSquaresLine() {
    const std::vector<double> e = LineEnergies();
    const double n = static_cast<double>(e.size());
    double sy = 0, sey = 0;
    LineFit f;
    for (double x : e) {
        f.sumE += x;
        f.sumE2 += x * x;
        sy += LineData(x);
        sey += x * LineData(x);
    }
    const double det = n * f.sumE2 - f.sumE * f.sumE;
    f.b = (n * sey - f.sumE * sy) / det;
    f.a = (sy - f.b * f.sumE) / n;
    for (double x : e)
        f.rss += std::pow(LineData(x) - f.a - f.b * x, 2);
    const double s2 = f.rss / (n - 2);
    f.sa = std::sqrt(s2 * f.sumE2 / det);
    f.sb = std::sqrt(s2 * n / det);
    return f;
}

} // namespace orven::testing
