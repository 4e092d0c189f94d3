// Helpers shared by the spline tests: pair packing and reproducible noise.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace splinetest {

using Pairs = std::vector<double>;

inline Pairs pairsOf(const std::vector<double> &x, const std::vector<double> &y) {
    Pairs p;
    for (std::size_t i = 0; i < x.size(); ++i) {
        p.push_back(x[i]);
        p.push_back(y[i]);
    }
    return p;
}

inline int16_t lastIndexOf(const Pairs &p) {
    return static_cast<int16_t>(p.size() / 2) - 1;
}

/// Gaussian noise built on the raw mt19937 sequence, which (unlike the standard distributions)
/// is the same with every standard library.
class Noise {
public:
    explicit Noise(unsigned seed, double sigma) : m_engine(seed), m_sigma(sigma) {}
    double operator()() {
        double u1 = (m_engine() + 0.5) / 4294967296.0, u2 = (m_engine() + 0.5) / 4294967296.0;
        return m_sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
    }

private:
    std::mt19937 m_engine;
    double m_sigma;
};

inline double rms(const std::vector<double> &a, const std::vector<double> &b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / a.size());
}

} // namespace splinetest
