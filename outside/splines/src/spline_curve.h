// A cubic spline held by its values and second derivatives at ascending knots.
#pragma once

#include <cstddef>
#include <vector>

namespace splines {

class SplineCurve {
public:
    bool empty() const { return m_knots.empty(); }
    /// Makes this a spline on `knots` (strictly ascending) with every value and second
    /// derivative 0, for the caller to set; the storage is reused.
    void reset(const std::vector<double> &knots);
    std::vector<double> &values() { return m_values; }
    std::vector<double> &curvatures() { return m_curvatures; }

    /// y[i * stride] := the spline at x[i * stride] for i = first ... last; beyond the end knots
    /// the tangent line at the end knot. Abscissae in ascending order cost a constant time each.
    void evaluate(const double *x, double *y, std::ptrdiff_t stride, int first, int last) const;

private:
    /// The spline at x outside the open range of the knots (or at the only knot); NaN at NaN.
    double outside(double x) const;
    double endSlope(bool atStart) const;

    std::vector<double> m_knots, m_values, m_curvatures;
};

} // namespace splines
