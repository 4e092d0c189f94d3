// A cubic spline held by its values and second derivatives at ascending knots.
#pragma once

#include <vector>

namespace splines {

class SplineCurve {
public:
    SplineCurve() = default;
    /// Knots strictly ascending; the three vectors have the same size.
    SplineCurve(std::vector<double> knots, std::vector<double> values,
                std::vector<double> curvatures);

    bool empty() const { return m_knots.empty(); }
    /// The spline at x; beyond the end knots the tangent line at the end knot.
    double at(double x) const;

private:
    double endSlope(bool atStart) const;

    std::vector<double> m_knots, m_values, m_curvatures;
};

} // namespace splines
