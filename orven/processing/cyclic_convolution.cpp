/*
 * Convolves real sequences with a fixed kernel by multiplying spectra. The constructor builds the
 * bit-reversal and root tables and stores the kernel's spectrum; apply then transforms its input,
 * multiplies by that spectrum and transforms back. The m real values are packed into m/2 complex
 * ones, so transform works at half the length while forward and inverse convert to and from the
 * real sequence's spectrum. Calls on one object share m_work and must not overlap.
 */
#include "processing/cyclic_convolution.h"

#include <cmath>
#include <numbers>

namespace orven {
namespace {

// The product written out: std::complex's operator* also handles infinities, at a cost.
std::complex<double> times(std::complex<double> a, std::complex<double> b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

} // namespace

CyclicConvolution::CyclicConvolution(const std::vector<double> &kernel)
    : m_length(kernel.size()), m_reversed(kernel.size() / 2), m_roots(kernel.size() / 2),
      m_kernel(kernel.size() / 2 + 1), m_work(kernel.size() / 2 + 1) {
    const size_t half = m_length / 2;
    size_t bits = 0;
    while ((size_t{1} << bits) < half)
        ++bits;
    for (size_t k = 0; k < half; ++k) {
        // Reverses the low bits of k: for m = 8, half is 4 and bits is 2, so k = 1 gives r = 2.
        size_t r = 0;
        for (size_t b = 0; b < bits; ++b)
            r |= ((k >> b) & 1) << (bits - 1 - b);
        m_reversed[k] = r;
        const double angle =
            -2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(m_length);
        m_roots[k] = {std::cos(angle), std::sin(angle)};
    }
    // Must come last, since forward reads m_reversed and m_roots.
    forward(kernel.data(), m_kernel.data());
}

void CyclicConvolution::transform(Complex *z, int sign) const {
    const size_t half = m_length / 2;
    // Swapping only from the smaller index exchanges a pair once; a second swap would undo it.
    for (size_t k = 0; k < half; ++k)
        if (k < m_reversed[k])
            std::swap(z[k], z[m_reversed[k]]);
    // The roots of the half length are every second root of the whole.
    for (size_t size = 2; size <= half; size *= 2) {
        const size_t step = m_length / size;
        for (size_t start = 0; start < half; start += size)
            for (size_t k = 0; k < size / 2; ++k) {
                Complex w = m_roots[k * step];
                if (sign > 0)
                    w = std::conj(w);
                const Complex t = times(w, z[start + k + size / 2]);
                z[start + k + size / 2] = z[start + k] - t;
                z[start + k] += t;
            }
    }
}

void CyclicConvolution::forward(const double *x, Complex *spectrum) const {
    // The even samples as real parts and the odd ones as imaginary parts, transformed at half
    // the length, then taken apart: X_k = E_k + w^k·O_k.
    const size_t half = m_length / 2;
    for (size_t k = 0; k < half; ++k)
        spectrum[k] = {x[2 * k], x[2 * k + 1]};
    transform(spectrum, -1);
    // X_0 and X_{m/2} both come from packed value 0, so it is duplicated for the pass k = 0. For x
    // = 1, 2, 3, 4 it is 4+6i, giving even 4 and odd 6, hence X_0 = 10 and X_2 = −2.
    spectrum[half] = spectrum[0];
    for (size_t k = 0; k <= half / 2; ++k) {
        const Complex a = spectrum[k], b = std::conj(spectrum[half - k]);
        const Complex even = 0.5 * (a + b), odd = Complex(0, -0.5) * (a - b);
        const Complex oddHigh = std::conj(odd), evenHigh = std::conj(even);
        const Complex root = k < half ? m_roots[k] : Complex(-1, 0);
        spectrum[k] = even + times(root, odd);
        // X_{h−k} = conj(E_k) − conj(w^k)·conj(O_k)
        spectrum[half - k] = evenHigh - times(std::conj(root), oddHigh);
    }
}

void CyclicConvolution::inverse(const Complex *spectrum, double *x) const {
    const size_t half = m_length / 2;
    Complex *z = m_work.data();
    for (size_t k = 0; k < half; ++k) {
        const Complex a = spectrum[k], b = std::conj(spectrum[half - k]);
        const Complex even = 0.5 * (a + b);
        // The conjugate root removes the factor w^k that the odd part carries in X_k.
        const Complex odd = times(0.5 * (a - b), std::conj(m_roots[k]));
        z[k] = even + Complex(0, 1) * odd;
    }
    transform(z, +1);
    // Neither direction of transform scales, so a round trip multiplies by m/2, not m.
    const double scale = 1 / static_cast<double>(half);
    for (size_t k = 0; k < half; ++k) {
        x[2 * k] = z[k].real() * scale;
        x[2 * k + 1] = z[k].imag() * scale;
    }
}

void CyclicConvolution::apply(const double *x, double *out) const {
    std::vector<Complex> spectrum(m_length / 2 + 1);
    // x is read completely before inverse writes out, which is what lets both be the same array.
    forward(x, spectrum.data());
    for (size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k] = times(spectrum[k], m_kernel[k]);
    inverse(spectrum.data(), out);
}

} // namespace orven
