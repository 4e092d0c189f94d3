// FitWorkspace: the parameters of the current spectrum's fit as rows, and the vertices the
// minimiser, the statistical evaluation and the χ² maps move through the parameter space.
//
// Rows are numbered 1 … count() in the letter order of the spectrum's parameters (row r is
// parameter r − 1 of the sorted list). Vertices are numbered 0 … MaxVertex: vertex 0 is the base
// point, and the minimiser's start simplex steps parameter j in vertex j, so rows and the
// vertices 1 … count() correspond one to one. Every vertex is a full column of values, one per
// row; evaluating a vertex computes the fit, fit' and fit'' of the spectrum for its values and
// the misfit R (and χ² when a χ² function is set).
#pragma once

#include "processing/response_convolution.h"
#include "processing/span.h"
#include "spectra/spectrum.h"

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace orven {

/// The pair of curves a vertex is judged on over the working range: the spectrum's mu, mu' or mu''
/// (the first one shown, mu when none is) and the fit, fit' or fit'' that matches it.
struct ComparedCurves {
    const Curve &measured;
    const Curve &fit;
    IndexSpan range;
};

class FitWorkspace {
public:
    static constexpr int MaxRows = 25;
    static constexpr int MaxVertex = 26;
    static constexpr int DefaultRedrawPeriod = 50;

    /// Forms χ² of the vertex just evaluated from its compared curves.
    using Chi2Function = std::function<double(const ComparedCurves &)>;

    /// Makes one row per parameter of `s` (at most MaxRows), in letter order: its letter, step
    /// and step mode, and its value in vertex 0. R and χ² of every vertex become 0. The
    /// evaluations that follow work on `s`, take referenced spectra from `spectra` and show their
    /// messages owned by `owner`; both must outlive those evaluations.
    void rebuild(Spectrum &s, SpectrumList &spectra, Window owner);

    /// The number of rows.
    int count() const { return m_count; }
    char letter(int row) const { return m_rows[index(row)].letter; }
    bool absoluteStep(int row) const { return m_rows[index(row)].absoluteStep; }
    /// The step of the parameter as the user gave it.
    double parameterStep(int row) const { return m_rows[index(row)].step; }
    /// The row of `letter`, 0 when no parameter has it.
    int rowOf(char letter) const;

    double value(int row, int vertex) const { return m_rows[index(row)].values[column(vertex)]; }
    void setValue(int row, int vertex, double value) {
        m_rows[index(row)].values[column(vertex)] = value;
    }
    /// The minimiser's own step of a row, shrunk as the search contracts.
    double workingStep(int row) const { return m_rows[index(row)].workingStep; }
    void setWorkingStep(int row, double step) { m_rows[index(row)].workingStep = step; }
    /// Copies every row's value of vertex `from` into vertex `to`.
    void copyVertex(int from, int to);

    /// R of a vertex in percent (the plain sum of squares when the compared curve is 0 over the
    /// whole range), as its last evaluation left it.
    double R(int vertex) const { return m_r[column(vertex)]; }
    /// Gives a vertex R as known without evaluating it again (infinity: not known, so that it is
    /// never the best).
    void setR(int vertex, double r) { m_r[column(vertex)] = r; }
    /// χ² of a vertex as the χ² function formed it at its last evaluation (0 before).
    double chi2(int vertex) const { return m_chi2[column(vertex)]; }
    /// Sets the function that forms χ² at each evaluation (the statistics set it while they are
    /// shown and χ² can be formed); an empty function forms none.
    void setChi2Function(Chi2Function f) { m_chi2Function = std::move(f); }

    /// Evaluates `vertex`: the spectrum's fit curves for its values, then its R and χ². False
    /// when the evaluation failed (after its message, if it has one); the curves are then partly
    /// overwritten, and R and χ² are kept only when the fit itself could be computed.
    bool evaluate(int vertex);
    /// The same evaluation for the display: the curves follow `vertex`, its R and χ² stay as they
    /// are.
    bool drawVertex(int vertex);

    /// Writes the values of `vertex` into the spectrum's parameters.
    void storeVertex(int vertex) const;

    /// The curves the last evaluation was judged on; only after an evaluation that computed the
    /// fit.
    ComparedCurves compared() const;

    /// The minimiser's iteration counter.
    uint32_t iterations() const { return m_iterations; }
    void setIterations(uint32_t n) { m_iterations = n; }
    /// Full redraws during a run come every this many iterations (0: none).
    int16_t redrawPeriod() const { return m_redrawPeriod; }
    void setRedrawPeriod(int16_t period) { m_redrawPeriod = period; }

    /// The spectrum of the last rebuild (nullptr before the first).
    Spectrum *spectrum() const { return m_spectrum; }

private:
    struct Row {
        char letter = 'a';
        bool absoluteStep = false;
        double step = 1;
        double workingStep = 1;
        std::array<double, MaxVertex + 1> values{};
    };
    static size_t index(int row) { return static_cast<size_t>(row - 1); }
    static size_t column(int vertex) { return static_cast<size_t>(vertex); }

    /// Computes the curves of `vertex` and its R and χ² into `r` and `chi2` (left alone when the
    /// formula itself cannot be evaluated).
    bool compute(int vertex, double &r, double &chi2);

    std::array<Row, MaxRows> m_rows{};
    int m_count = 0;
    std::array<int8_t, 26> m_rowOfLetter{};
    std::array<double, MaxVertex + 1> m_r{}, m_chi2{};
    Chi2Function m_chi2Function;
    uint32_t m_iterations = 0;
    int16_t m_redrawPeriod = DefaultRedrawPeriod;

    Spectrum *m_spectrum = nullptr;
    SpectrumList *m_spectra = nullptr;
    Window m_owner = nullptr;
    std::vector<double> m_referenceTable;
    ResponseConvolution m_response;
};

} // namespace orven
