// The convolution of curves on fixed points with a fixed response: the normalised response is
// made once, and each convolution then costs a product with it. A fit with convolution convolves
// every vertex it evaluates with the same response on the same points, so it makes the response
// once per fit instead of once per evaluation.
#pragma once

#include "processing/cyclic_convolution.h"
#include "spectra/spectrum.h"

#include "platform/window.h"

#include <memory>
#include <vector>

namespace orven {

class ResponseConvolution {
public:
    /// Whether the response is made for `formula` over the energies first … last as they are.
    bool madeFor(const CompiledFormula &formula, const Curve &energies, int first, int last) const;

    /// Makes the response R(e_i − e_j, e_i)·w_j / s_i over the points first … last (see
    /// ResponseRows), reporting each of its rows with progress `code` to `window`, which can stop
    /// it. False after the message (at least 4 points are needed; R must be computable and no row
    /// may sum to 0) or a stop; nothing is made then.
    bool make(const CompiledFormula &formula, const Curve &energies, int first, int last,
              int progressCode, Window window);

    /// output[first … last] := the convolution of input[first … last] (only those points are
    /// written; `output` may be `input`). The response must be made.
    void apply(const Curve &input, Curve &output) const;

private:
    bool makeMatrix(const CompiledFormula &formula, const double *e, int n, int progressCode,
                    Window window);
    bool makeUniform(const CompiledFormula &formula, const double *e, int n, int progressCode,
                     Window window);

    // A matrix row keeps the band between its first and last element that matter: beyond it the
    // response is below 1e-20 of the row's largest element, which no sum of 4001 terms can tell
    // from zero in double precision.
    struct Band {
        int begin = 0, end = 0; ///< columns begin … end − 1
        size_t offset = 0;      ///< of the band's first element in m_elements
    };

    bool m_made = false;
    CompiledFormula m_formula{};
    int m_first = 0;
    std::vector<double> m_energies;
    std::vector<Band> m_rows;
    std::vector<double> m_elements;
    // On equally spaced points a response of e alone is r(i − j): the convolution is the cyclic
    // convolution of the weighted curve with r, by FFT, divided by the row sums.
    std::unique_ptr<CyclicConvolution> m_uniform;
    std::vector<double> m_weights, m_rowSums;
};

} // namespace orven
