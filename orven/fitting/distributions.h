// The distribution functions behind the χ² test and the F-test: the standard normal
// distribution, the exact upper tail of χ² for whole degrees of freedom and the critical χ²
// found from it by bisection, and the exact upper tail and quantile of the F distribution.
#pragma once

namespace orven {

/// Φ(a), the standard normal distribution function, by its power series about 0 (stopped at a
/// term below 1e-10 in size or after 10000 terms); 1 above a = 7 and 0 below a = −7, where the
/// series would only add rounding noise.
double NormalDistribution(double a);

/// Q(x | ν), the probability that χ² with `nu` degrees of freedom (at least 1) exceeds `x`,
/// summed exactly: 1 for x ≤ 0.
double Chi2UpperTail(double x, int nu);

/// The critical χ² of `nu` degrees of freedom (at least 1): the x whose lower-tail probability
/// 1 − Q(x | ν) is `level`, to within 1e-4. The search starts from 2ν, doubles until the level is
/// reached (or nothing more can be reached) and bisects between 0 and that point. 0 for ν < 1.
double CriticalChi2(int nu, double level);

/// Q_F(F; a, b), the upper tail of F with `a` numerator and `b` denominator degrees of freedom
/// (both at least 1), exactly (through the incomplete beta function): 1 for F ≤ 0.
double FUpperTail(double f, int a, int b);

/// The F whose lower-tail probability 1 − Q_F is `level`, the exact quantile; 0 for a level of 0
/// or below, −1 (shown as "too big") when it is infinite (a level of 1 or above) or lies beyond
/// 1e6, the largest the F-test shows.
double CriticalF(int a, int b, double level);

} // namespace orven
