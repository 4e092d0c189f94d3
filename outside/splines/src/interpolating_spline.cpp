#include "natural_splines.h"
#include "spline_operators.h"

#include <algorithm>

namespace splines {

void interpolatingSpline(const Samples &samples, SplineCurve &curve) {
    curve.reset(samples.x);
    curve.values() = samples.y;
    if (samples.size() < 3)
        return;
    SplineOperators ops;
    ops.reset(samples.x);
    BandMatrix r;
    ops.curvatureMatrix(r);
    std::vector<double> inner;
    ops.divideDifferences(samples.y, inner);
    BandFactorization factors;
    factors.resize(r.size());
    // R is diagonally dominant; only abscissae so far apart that their distance overflows
    // can break it, and then the pairs are joined by straight lines.
    if (factors.factor(r, inner)) {
        factors.backward(inner);
        std::copy(inner.begin(), inner.end(), curve.curvatures().begin() + 1);
    }
}

} // namespace splines
