// The values of the operators and functions of the formula language. A function that can fail
// returns false (the evaluation then stops with code 4) and leaves `result` alone.
#pragma once

#include <cmath>
#include <numbers>

namespace exprcalc {

inline constexpr double kSqrtTwoPi = 2.5066282746310002; // √(2π), correctly rounded

/// e^x inside (−300, 300), 0 outside it (also for NaN).
inline double Exp(double x) {
    return (-300.0 < x && x < 300.0) ? std::exp(x) : 0.0;
}

inline double Sh(double x) {
    return (-300.0 < x && x < 300.0) ? (std::exp(x) - std::exp(-x)) / 2 : 0.0;
}

inline double Ch(double x) {
    return (-300.0 < x && x < 300.0) ? (std::exp(x) + std::exp(-x)) / 2 : 0.0;
}

inline double Th(double x) {
    if (!(-150.0 < x && x < 150.0))
        return 0.0;
    const double e2x = std::exp(2 * x);
    return (e2x - 1) / (e2x + 1);
}

// The normalised Gaussian in three steps, so that a loop over many points can take each over
// all of them and the divisions of the points overlap: t, the square of the distance from the
// centre in standard deviations; e^(−t/2) for t < 300; the value.
inline double GauSquare(double x, double m, double s) {
    const double u = (x - m) / s;
    return u * u;
}
inline double GauExponential(double t) {
    return t < 300.0 ? std::exp(-t / 2) : 0.0;
}
// Every part is computed, whichever is taken, so that a loop needs no branch.
inline double GauValue(double x, double m, double s, double t, double exponential) {
    const double value = exponential / (s * kSqrtTwoPi);
    const double atCentre = x == m ? 1.0 : 0.0;
    return s == 0 ? atCentre : (t < 300.0 ? value : 0.0);
}

/// The normalised Gaussian with centre m and standard deviation s.
inline double Gau(double x, double m, double s) {
    if (s == 0)
        return x == m ? 1.0 : 0.0;
    const double t = GauSquare(x, m, s);
    return GauValue(x, m, s, t, GauExponential(t));
}

/// The normalised Lorentzian with centre m and half width at half maximum s.
inline double Lor(double x, double m, double s) {
    if (s == 0)
        return x == m ? 1.0 : 0.0;
    const double t = (x - m) / s;
    return 1.0 / (std::numbers::pi * s * (1 + t * t));
}

inline double Vgt(double x, double w, double m, double g, double l) {
    return w * Gau(x, m, g) + (1 - w) * Lor(x, m, l);
}

inline bool Ln(double x, double &result) {
    if (!(x > 0))
        return false;
    result = std::log(x);
    return true;
}

/// x cut towards zero; fails when that is no 32-bit integer (or x is NaN).
inline bool Trunc(double x, double &result) {
    const double t = std::trunc(x);
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        return false;
    result = t;
    return true;
}

/// a^b: an integral exponent multiplies (or divides) a that many times, any other exponent
/// needs a > 0 and gives e^(b·ln a) inside (−300, 300), 0 outside.
bool Power(double a, double b, double &result);

/// How Power takes a^b for an integral exponent b of at most 1024 in size: `count` factors of
/// a multiplied into 1, or divided into it for b < 0 (`divide`), which fails for a = 0.
struct Product {
    int count;
    bool divide;
};

/// The product of exponent b; false when b is not integral or is larger.
bool ProductOf(double b, Product &product);

/// sin x / cos x and ln((1 + x)/(1 − x))/2 computed with floating-point exceptions masked: an
/// invalid operation shows "8087 Mode Error" and fails, a zero divide or overflow gives 1E38.
bool Tg(double x, double &result);
bool Ath(double x, double &result);

/// The absorption coefficient of element `element` (rounded, 1 … 92) at `energy` eV from table
/// `table` (rounded, 1 … 5); fails for other tables and elements and when the lookup fails.
bool Mu(double table, double element, double energy, double &result);

} // namespace exprcalc
