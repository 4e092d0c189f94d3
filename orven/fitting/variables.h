// The variables the refinement moves: one per free parameter, mapped onto the parameter's value
// so that constant bounds of its constraint (">", "<" or "in" with right-hand sides that use no
// letter) always hold. A parameter bounded on one side is its bound plus or minus
// √(u² + s²) − s, with s the distance of its start from the bound, which is nearly linear away
// from the bound; one in an interval is lower + (upper − lower)·(1 + sin u)/2. Every other
// constraint is left to the evaluations, which apply the constraints as the simplex does.
#pragma once

#include "fitting/constraints.h"
#include "fitting/workspace.h"

#include <vector>

namespace orven {

class RefinementVariable {
public:
    /// The variable of `row` within [lower, upper] (infinite sides are open), scaled for the
    /// value `reference`.
    RefinementVariable(int row, double lower, double upper, double reference);

    int row() const { return m_row; }
    /// The parameter's value for the variable `u`.
    double value(double u) const;
    /// The variable for the parameter's value `x` (taken into the bounds first).
    double variable(double x) const;

private:
    enum class Kind { Free, Lower, Upper, Interval };
    int m_row;
    Kind m_kind = Kind::Free;
    double m_lower, m_upper;
    double m_scale = 0;
};

/// The variables of the free parameters of `workspace` in row order, scaled for vertex 0; a
/// parameter whose interval is a single value is not among them.
std::vector<RefinementVariable> RefinementVariables(const FitWorkspace &workspace,
                                                    const ConstraintSet &constraints);

} // namespace orven
