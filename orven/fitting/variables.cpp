/*
 * Maps bounded parameters onto variables that may take any real value, so that a minimizer can
 * step freely without breaking a bound. The constructor picks the mapping from which bounds are
 * finite, and variable() and value() are inverses of each other within the bounds. The list is
 * built from the free parameters, with their values at vertex 0 as reference.
 */
#include "fitting/variables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orven {
namespace {

// u ≥ 0 with √(u² + s²) − s = d for a distance d ≥ 0 from the bound.
double oneSided(double distance, double scale) {
    // Solving for u gives √((d + s)² − s²): a distance of 2 with scale 3 yields √(25 − 9) = 4, and
    // value() returns hypot(4, 3) − 3 = 2.
    const double d = std::max(distance, 0.0) + scale;
    return std::sqrt(std::max(d * d - scale * scale, 0.0));
}

} // namespace

RefinementVariable::RefinementVariable(int row, double lower, double upper, double reference)
    : m_row(row), m_lower(lower), m_upper(upper) {
    const bool low = std::isfinite(lower), high = std::isfinite(upper);
    if (low && high) {
        m_kind = Kind::Interval;
    } else if (low || high) {
        m_kind = low ? Kind::Lower : Kind::Upper;
        // The scale makes the map about linear from the reference on; a reference on the bound
        // has none, and stays there, as the optimum then lies on or beyond it.
        m_scale = std::max(low ? reference - lower : upper - reference, 0.0);
    }
}

double RefinementVariable::variable(double x) const {
    switch (m_kind) {
    case Kind::Free:
        return x;
    case Kind::Lower:
        return oneSided(x - m_lower, m_scale);
    case Kind::Upper:
        return oneSided(m_upper - x, m_scale);
    case Kind::Interval:
        // The clamp takes values outside the interval to its ends and keeps the argument where
        // asin is defined. In [0, 10], 7.5 becomes asin(0.5), which value() turns back into 7.5.
        return std::asin(std::clamp(2 * (x - m_lower) / (m_upper - m_lower) - 1, -1.0, 1.0));
    }
    return x;
}

double RefinementVariable::value(double u) const {
    switch (m_kind) {
    case Kind::Free:
        return u;
    case Kind::Lower:
        return m_lower + (std::hypot(u, m_scale) - m_scale);
    case Kind::Upper:
        return m_upper - (std::hypot(u, m_scale) - m_scale);
    case Kind::Interval:
        return std::clamp(m_lower + (m_upper - m_lower) * (1 + std::sin(u)) / 2, m_lower, m_upper);
    }
    return u;
}

std::vector<RefinementVariable> RefinementVariables(const FitWorkspace &workspace,
                                                    const ConstraintSet &constraints) {
    std::vector<RefinementVariable> variables;
    for (int row = 1; row <= workspace.count(); ++row) {
        const char letter = workspace.letter(row);
        if (!constraints.isFree(letter))
            continue;
        const auto bounds = constraints.constantBounds(letter);
        const double lower = bounds ? bounds->first : -std::numeric_limits<double>::infinity();
        const double upper = bounds ? bounds->second : std::numeric_limits<double>::infinity();
        // An interval of zero width would make variable() divide by zero.
        if (lower == upper)
            continue;
        variables.emplace_back(row, lower, upper, workspace.value(row, 0));
    }
    return variables;
}

} // namespace orven
