// The distribution functions behind the χ² test and the F-test: the standard normal
// distribution, the exact upper tail of χ² for whole degrees of freedom, Paulson's normal
// approximation of the F distribution, and the critical values found from them by bisection.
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
/// (both at least 1), by Paulson's normal approximation.
double FUpperTail(double f, int a, int b);

/// The F whose lower-tail probability 1 − Q_F is `level`, to within 1e-4, searched upwards from
/// 2b; −1 when it lies beyond 1e6 (shown as "too big").
double CriticalF(int a, int b, double level);

} // namespace orven
