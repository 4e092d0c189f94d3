// The Jacobian of a fit's residuals by central differences, which the refinement and the errors
// from the Jacobian share.
#pragma once

#include <functional>
#include <vector>

namespace orven {

/// Computes the `m` residuals at the point `x` into `residuals`. It may move `x` to the point it
/// actually evaluated (a constraint may clamp a value). False when the point cannot be evaluated.
using ResidualFunction = std::function<bool(std::vector<double> &x, double *residuals)>;

/// ∂r_i/∂x_j at `x` by central differences into `jacobian`, column by column (element (i, j) at
/// j·m + i): the differences over the steps h and h/2 (h = ε^(1/3) of the value's size, of 1 at
/// 0), each divided by the distance of the two
/// points actually evaluated, extrapolated to a step of 0 (Richardson); the wider difference
/// alone where a point was moved off the one asked for. A column is 0
/// when its two points coincide, and when the residuals change between them by less (as a norm)
/// than `negligible` times the relative distance of the points: such a variable moves the
/// residuals by their rounding only, and a minimiser that took that rounding for a slope would
/// send it off to any value. False, at once, when an evaluation fails.
bool CentralJacobian(const ResidualFunction &residuals, int m, const std::vector<double> &x,
                     double *jacobian, double negligible = 0);

/// The `negligible` of CentralJacobian for residuals of curves whose size (norm) is `size`: a
/// billionth of it per relative step.
constexpr double NegligibleShare = 1e-9;

} // namespace orven
