#include "functions.h"

#include "absorption.h"
#include "platform/messages.h"

#include <cfenv>

namespace exprcalc {
namespace {

// Beyond this many factors the product is taken from pow(): repeating the multiplication would
// take unbounded time for huge exponents, and by then it has long over- or underflowed for
// every base not close to ±1.
constexpr double kLongestProduct = 1024;

// Runs `compute(x)` with every floating-point exception masked and the exception flags clear
// afterwards. An invalid operation shows "8087 Mode Error" and fails; a zero divide or an
// overflow gives 1E38.
template <typename Compute> bool Guarded(Compute compute, double x, double &result) {
    std::fenv_t saved;
    std::feholdexcept(&saved);
    // The volatile accesses keep the computation between the flag operations.
    volatile double input = x;
    volatile double output = compute(input);
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::fesetenv(&saved);
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised & FE_INVALID) {
        platform::MessageBox(nullptr, "8087 Mode Error", "Error", platform::Icon::Exclamation);
        return false;
    }
    result = (raised & (FE_DIVBYZERO | FE_OVERFLOW)) ? 1e38 : output;
    return true;
}

} // namespace

bool ProductOf(double b, Product &product) {
    const double n = std::fabs(b);
    if (n - std::trunc(n) != 0 || n > kLongestProduct)
        return false;
    product = {static_cast<int>(n), !(b >= 0)};
    return true;
}

bool Power(double a, double b, double &result) {
    Product product;
    if (ProductOf(b, product)) {
        if (product.divide && a == 0)
            return false;
        double r = 1;
        if (product.divide) {
            for (int i = 0; i < product.count; ++i)
                r /= a;
        } else {
            for (int i = 0; i < product.count; ++i)
                r *= a;
        }
        result = r;
        return true;
    }
    const double n = std::fabs(b);
    if (n - std::trunc(n) == 0) { // integral, too large for the product
        if (!(b >= 0) && a == 0)
            return false;
        result = std::pow(a, b);
        return true;
    }
    if (a <= 0)
        return false;
    const double t = b * std::log(a);
    result = (-300.0 < t && t < 300.0) ? std::exp(t) : 0.0;
    return true;
}

bool Tg(double x, double &result) {
    return Guarded([](double v) { return std::sin(v) / std::cos(v); }, x, result);
}

bool Ath(double x, double &result) {
    return Guarded([](double v) { return std::log((1 + v) / (1 - v)) / 2; }, x, result);
}

bool Mu(double table, double element, double energy, double &result) {
    const double t = std::round(table);
    const double z = std::round(element);
    if (!(t >= 1 && t <= 5 && z >= 1 && z <= 92))
        return false;
    const float mu =
        LookupMu(static_cast<int16_t>(t), static_cast<int16_t>(z), static_cast<float>(energy));
    if (mu < 0)
        return false;
    result = mu;
    return true;
}

} // namespace exprcalc
