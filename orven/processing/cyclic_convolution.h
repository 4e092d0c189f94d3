// Cyclic convolution of real sequences with one fixed real kernel by the fast Fourier transform:
// out[i] = Σ_j x[j]·kernel[(i − j) mod m] in O(m log m) instead of O(m²).
#pragma once

#include <complex>
#include <vector>

namespace orven {

class CyclicConvolution {
public:
    /// For sequences of the kernel's length m, which must be a power of two of at least 4.
    explicit CyclicConvolution(const std::vector<double> &kernel);

    /// The length m of the sequences.
    size_t length() const { return m_length; }

    /// out[0 … m−1] := the cyclic convolution of x[0 … m−1] with the kernel. `out` may be `x`.
    void apply(const double *x, double *out) const;

private:
    using Complex = std::complex<double>;

    /// The spectrum X[0 … m/2] of the real sequence x[0 … m−1].
    void forward(const double *x, Complex *spectrum) const;
    /// The real sequence x[0 … m−1] of the spectrum X[0 … m/2] (scaled by 1/m).
    void inverse(const Complex *spectrum, double *x) const;
    /// The complex transform of half the length, in place; `sign` −1 forward, +1 backward.
    void transform(Complex *z, int sign) const;

    size_t m_length;
    std::vector<size_t> m_reversed; ///< bit-reversed indices of the half-length transform
    std::vector<Complex> m_roots;   ///< e^{−2πik/m}, k < m/2
    std::vector<Complex> m_kernel;  ///< the kernel's spectrum
    mutable std::vector<Complex> m_work;
};

} // namespace orven
