#include "natural_splines.h"
#include "spline_operators.h"

namespace splines {

SplineCurve interpolatingSpline(const Samples &samples) {
    std::vector<double> curvatures(samples.size(), 0.0);
    if (samples.size() >= 3) {
        SplineOperators ops(samples.x);
        BandMatrix r = ops.curvatureMatrix();
        std::vector<double> inner = ops.divideDifferences(samples.y);
        // R is diagonally dominant; only abscissae so far apart that their distance overflows
        // can break it, and then the pairs are joined by straight lines.
        if (r.factor()) {
            r.solve(inner);
            std::copy(inner.begin(), inner.end(), curvatures.begin() + 1);
        }
    }
    return SplineCurve(samples.x, samples.y, std::move(curvatures));
}

} // namespace splines
