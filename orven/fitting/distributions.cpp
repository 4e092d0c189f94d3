#include "fitting/distributions.h"

#include <boost/math/distributions/fisher_f.hpp>

#include <cmath>

namespace orven {
namespace {

// The sums run in extended precision: the terms of Φ near a = 7 reach 1e9 before they cancel,
// and e^(−x/2) of a χ² of a few thousand is far below the smallest double.
using Real = long double;

constexpr Real Pi = 3.141592653589793238462643383279502884L;
constexpr double NormalLimit = 7;
constexpr Real SeriesTolerance = 1e-10L;
constexpr int SeriesTerms = 10000;
constexpr double QuantileWidth = 1e-4;
// The largest critical F the F-test shows; beyond it the field reads "too big".
constexpr double FLimit = 1e6;

using FisherF = boost::math::fisher_f_distribution<double>;

} // namespace

double NormalDistribution(double a) {
    if (a > NormalLimit)
        return 1;
    if (a < -NormalLimit)
        return 0;
    // Σ (−1)^k a^(2k+1) / (2^k k! (2k+1)): `power` carries (−1)^k a^(2k+1) / (2^k k!).
    const Real x = a;
    Real power = x;
    Real sum = x;
    for (int k = 1; k < SeriesTerms; ++k) {
        power *= -x * x / (2 * k);
        const Real term = power / (2 * k + 1);
        sum += term;
        if (std::fabs(term) < SeriesTolerance)
            break;
    }
    return static_cast<double>(0.5L + sum / std::sqrt(2 * Pi));
}

double Chi2UpperTail(double x, int nu) {
    if (x <= 0 || nu < 1)
        return 1;
    const Real half = static_cast<Real>(x) / 2;
    const Real decay = std::exp(-half);
    Real sum = 0;
    if (nu % 2 == 0) {
        // e^(−x/2) Σ_{k=0}^{ν/2−1} (x/2)^k / k!
        Real term = decay;
        for (int k = 0; k < nu / 2; ++k) {
            if (k > 0)
                term *= half / k;
            sum += term;
        }
        return static_cast<double>(std::fmin(sum, 1.0L));
    }
    // 2(1 − Φ(√x)) + √(2/π) e^(−x/2) Σ_{k=1}^{(ν−1)/2} x^(k−1/2) / (1·3·…·(2k−1))
    const Real root = std::sqrt(static_cast<Real>(x));
    Real term = root * decay;
    for (int k = 1; k <= (nu - 1) / 2; ++k) {
        if (k > 1)
            term *= static_cast<Real>(x) / (2 * k - 1);
        sum += term;
    }
    const Real tail = 2 * (1 - static_cast<Real>(NormalDistribution(static_cast<double>(root)))) +
                      std::sqrt(2 / Pi) * sum;
    return static_cast<double>(std::fmin(std::fmax(tail, 0.0L), 1.0L));
}

double CriticalChi2(int nu, double level) {
    if (nu < 1)
        return 0;
    double hi = 2.0 * nu;
    // Q reaches 0 far out; a level that 1 − Q cannot reach then stops the doubling there.
    while (1 - Chi2UpperTail(hi, nu) < level && Chi2UpperTail(hi, nu) > 0)
        hi *= 2;
    double lo = 0;
    while (hi - lo >= QuantileWidth) {
        const double mid = (lo + hi) / 2;
        if (1 - Chi2UpperTail(mid, nu) >= level)
            hi = mid;
        else
            lo = mid;
    }
    return (lo + hi) / 2;
}

double FUpperTail(double f, int a, int b) {
    if (!(f > 0))
        return 1;
    return boost::math::cdf(boost::math::complement(FisherF(a, b), f));
}

double CriticalF(int a, int b, double level) {
    if (level <= 0)
        return 0;
    if (level >= 1)
        return -1; // the quantile is infinite
    const double f = boost::math::quantile(FisherF(a, b), level);
    return f > FLimit ? -1 : f;
}

} // namespace orven
