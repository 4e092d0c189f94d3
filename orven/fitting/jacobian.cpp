#include "fitting/jacobian.h"

#include <cmath>
#include <limits>

namespace orven {
namespace {

struct Pair {
    std::vector<double> up, down;
    double distance = 0; // between the two points actually evaluated
    bool moved = false;  // the function moved a point off the one asked for
};

// The residuals at x ± h in variable j.
bool evaluatePair(const ResidualFunction &residuals, size_t rows, const std::vector<double> &x,
                  size_t j, double h, Pair &p) {
    p.up.resize(rows);
    p.down.resize(rows);
    std::vector<double> above = x, below = x;
    above[j] += h;
    below[j] -= h;
    const double askedAbove = above[j], askedBelow = below[j];
    if (!residuals(above, p.up.data()) || !residuals(below, p.down.data()))
        return false;
    p.distance = above[j] - below[j];
    p.moved = above[j] != askedAbove || below[j] != askedBelow;
    return true;
}

double centralStep(double value) {
    static const double relative = std::cbrt(std::numeric_limits<double>::epsilon());
    return relative * (value != 0 ? std::fabs(value) : 1);
}

} // namespace

bool CentralJacobian(const ResidualFunction &residuals, int m, const std::vector<double> &x,
                     double *jacobian, double negligible) {
    const size_t rows = static_cast<size_t>(m);
    Pair outer, inner;
    for (size_t j = 0; j < x.size(); ++j) {
        const double h = centralStep(x[j]);
        if (!evaluatePair(residuals, rows, x, j, h, outer) ||
            !evaluatePair(residuals, rows, x, j, h / 2, inner))
            return false;
        double change = 0;
        for (size_t i = 0; i < rows; ++i)
            change += (outer.up[i] - outer.down[i]) * (outer.up[i] - outer.down[i]);
        const double relative = outer.distance / (x[j] != 0 ? std::fabs(x[j]) : 1);
        const bool moves = outer.distance != 0 && std::sqrt(change) >= negligible * relative;
        // The step is a share of the value, which for an energy of thousands of eV is not small
        // beside a feature of a few eV: the two differences are extrapolated to a step of 0, so
        // that the error falls from h² to h⁴. Points moved by a constraint leave the plain
        // difference of the points reached.
        const bool extrapolate = !outer.moved && !inner.moved && inner.distance != 0;
        double *column = jacobian + j * rows;
        for (size_t i = 0; i < rows; ++i) {
            if (!moves) {
                column[i] = 0;
                continue;
            }
            const double wide = (outer.up[i] - outer.down[i]) / outer.distance;
            column[i] = extrapolate
                            ? (4 * ((inner.up[i] - inner.down[i]) / inner.distance) - wide) / 3
                            : wide;
        }
    }
    return true;
}

} // namespace orven
