#include "smooth_curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace splines {
namespace {

/// The line through (xa, ya) and (xb, yb) at x, never extrapolating: with abscissae out of
/// order or equal, the weights stay within 0 ... 1.
double lineBetween(double xa, double ya, double xb, double yb, double x) {
    double t = (x - xa) / (xb - xa);
    if (!std::isfinite(t))
        t = 0.5;
    t = std::clamp(t, 0.0, 1.0);
    return (1 - t) * ya + t * yb;
}

/// The least-squares line through three points, at x0 (one of them).
double lineThrough(const double *x, const double *y, double x0) {
    double mx = (x[0] + x[1] + x[2]) / 3, my = (y[0] + y[1] + y[2]) / 3;
    double sxx = 0, sxy = 0;
    for (int i = 0; i < 3; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    double slope = sxy / sxx;
    if (!std::isfinite(slope))
        return my;
    return my + slope * (x0 - mx);
}

void smoothOnce(const double *x, double *y, int n, std::vector<double> &old) {
    old.assign(y, y + n);
    for (int i = 1; i + 1 < n; ++i)
        y[i] = (old[i] + lineBetween(x[i - 1], old[i - 1], x[i + 1], old[i + 1], x[i])) / 2;
    y[0] = lineThrough(x, old.data(), x[0]);
    y[n - 1] = lineThrough(x + n - 3, old.data() + n - 3, x[n - 1]);
}

} // namespace

void smoothCurve(const double *x, double *y, int passes, int first, int last) {
    first = std::max(first, 0);
    int n = last - first + 1;
    if (!x || !y || n < 3 || passes < 1)
        return;
    std::vector<double> old;
    for (int pass = 0; pass < passes; ++pass)
        smoothOnce(x + first, y + first, n, old);
}

} // namespace splines
