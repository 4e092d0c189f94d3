#include "fitting/workspace.h"

#include "fitting/host.h"
#include "fitting/reference.h"
#include "processing/derivatives.h"
#include "processing/normalization.h"
#include "shell/libraries.h"

#include "platform/progress.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orven {
namespace {

constexpr size_t LetterZ = 'z' - 'a';

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

size_t slot(char letter) {
    return static_cast<size_t>(letter - 'a');
}

Curve &ensureCurve(Owned<Curve> &c) {
    if (!c)
        c.emplace(ZeroCurve());
    return *c;
}

// mu with fit when mu is shown; else mu' with fit' when mu' is shown; else mu'' with fit'' when
// mu'' is shown; else mu with fit.
std::pair<const Curve *, const Curve *> comparedPair(const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    if (!p.vis_mu) {
        if (p.vis_muDer && s.MuDer)
            return {s.MuDer.get(), s.FitDerCurve.get()};
        if (p.vis_muDer2 && s.MuDer2)
            return {s.MuDer2.get(), s.FitDer2Curve.get()};
    }
    return {s.Mu.get(), s.FitCurve.get()};
}

// 100·√(Σ(fit − y)² / Σy²); the plain sum of squares when y is 0 over the whole range.
double misfit(const Curve &y, const Curve &fit, IndexSpan range) {
    double squares = 0, norm = 0;
    for (int i = range.first; i <= range.last; ++i) {
        const double d = fit[i] - y[i];
        squares += d * d;
        norm += y[i] * y[i];
    }
    return norm == 0 ? squares : 100 * std::sqrt(squares / norm);
}

} // namespace

void FitWorkspace::rebuild(Spectrum &s, SpectrumList &spectra, Window owner) {
    m_spectrum = &s;
    m_spectra = &spectra;
    m_owner = owner;
    m_rowOfLetter.fill(0);
    m_r.fill(0);
    m_chi2.fill(0);
    m_count = 0;
    const FitParameterList *list = s.Params.FitParameters.get();
    if (!list)
        return;
    for (const FitParameter &p : *list) {
        if (m_count == MaxRows)
            break;
        Row &row = m_rows[static_cast<size_t>(m_count++)];
        row = Row{};
        row.letter = p.name;
        row.absoluteStep = p.absoluteStep;
        row.step = p.step;
        row.values[0] = p.value;
        if (isLetter(p.name))
            m_rowOfLetter[slot(p.name)] = static_cast<int8_t>(m_count);
    }
}

int FitWorkspace::rowOf(char letter) const {
    return isLetter(letter) ? m_rowOfLetter[slot(letter)] : 0;
}

void FitWorkspace::copyVertex(int from, int to) {
    for (int row = 1; row <= m_count; ++row)
        setValue(row, to, value(row, from));
}

void FitWorkspace::storeVertex(int vertex) const {
    if (!m_spectrum || !m_spectrum->Params.FitParameters)
        return;
    FitParameterList &list = *m_spectrum->Params.FitParameters;
    for (int row = 1; row <= m_count && index(row) < list.size(); ++row)
        list[index(row)].value = value(row, vertex);
}

ComparedCurves FitWorkspace::compared() const {
    const auto [measured, fitted] = comparedPair(*m_spectrum);
    const SpectrumParams &p = m_spectrum->Params;
    return ComparedCurves{*measured, *fitted, Span(p.WorkFirst, p.WorkLast)};
}

bool FitWorkspace::evaluate(int vertex) {
    return compute(vertex, m_r[column(vertex)], m_chi2[column(vertex)]);
}

bool FitWorkspace::drawVertex(int vertex) {
    double r = 0, chi2 = 0;
    return compute(vertex, r, chi2);
}

bool FitWorkspace::compute(int vertex, double &r, double &chi2) {
    if (!m_spectrum || !m_spectra)
        return false;
    Spectrum &s = *m_spectrum;
    SpectrumParams &p = s.Params;
    // The fitting formula is the one evaluated, so it is the one that must be there.
    if (p.fittingFormula.compiled[0] == 0 || !s.Energy || !s.Mu || !Lib()._ALGFUNC_POINTS)
        return false;
    FitParameterList *list = p.FitParameters.get();
    // Rows stand for the parameters of the last rebuild; a list changed since cannot be fitted.
    if (m_count > 0 && (!list || list->size() < static_cast<size_t>(m_count)))
        return false;
    const IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    if (work.empty())
        return false;

    std::array<double, 26> letters{};
    for (int row = 1; row <= m_count; ++row)
        if (isLetter(letter(row)))
            letters[slot(letter(row))] = value(row, vertex);

    // Letters standing for other spectra and z, the energy, vary over the working range.
    std::array<const double *, 26> columns{};
    for (int row = 1; row <= m_count; ++row) {
        FitParameter &parameter = (*list)[index(row)];
        const int k = parameter.referencedSpectrum;
        if (k == 0 || !isLetter(parameter.name))
            continue;
        if (k < 1 || k > m_spectra->count()) {
            ShowFittingMessage(m_owner, "Reference to not existent spectrum", "Fit error");
            parameter.referencedSpectrum = 0;
            parameter.valueSet = false;
            return false;
        }
        if (parameter.interpolation.size() < static_cast<size_t>(CurveSize))
            parameter.interpolation.resize(CurveSize, 0.0);
        if (!InterpolateReference(m_spectra->at(k - 1), value(row, vertex), *s.Energy, work,
                                  m_referenceTable, parameter.interpolation.data()))
            return false;
        columns[slot(parameter.name)] = parameter.interpolation.data() + work.first;
    }

    Curve &fit = ensureCurve(s.FitCurve);
    Curve &fitDer = ensureCurve(s.FitDerCurve);
    Curve &fitDer2 = ensureCurve(s.FitDer2Curve);
    const Curve &energies = *s.Energy;
    columns[LetterZ] = energies.data() + work.first;
    const int32_t points = work.count();
    uint8_t code = 0;
    const int32_t evaluated =
        Lib()._ALGFUNC_POINTS(p.fittingFormula.compiled.data(), letters.data(), 26, columns.data(),
                              points, fit.data() + work.first, &code);
    if (evaluated < points) {
        // The point that failed reads 0, the value a failed evaluation gives.
        fit[work.first + evaluated] = 0;
        ShowFittingMessage(m_owner, "Can not calculate the fitting formula", "Error");
        return false;
    }

    // From here the fit exists; a failed convolution fails the evaluation, but the fit is still
    // finished and judged as it is.
    bool succeeded = true;
    if (p.FitConv >= 1 && p.fitResponseFormula.compiled[0] != 0) {
        // The response depends neither on the parameters nor on the vertex: its matrix is made
        // once for the points and formula of the fit, and each evaluation is one product.
        const CompiledFormula &response = p.fitResponseFormula.compiled;
        if (m_response.madeFor(response, energies, work.first, work.last) ||
            m_response.make(response, energies, work.first, work.last, platform::ProgressMatrix,
                            m_owner))
            m_response.apply(fit, fit);
        else
            succeeded = false;
    }
    if (p.fitNormalized())
        Normalize(s, fit, true);
    CentralDifferences(energies, fit, fitDer, work, DerivativeEnds::CopyNeighbour);
    CentralDifferences(energies, fitDer, fitDer2, work, DerivativeEnds::Zero);
    SmoothPasses(energies, fitDer, p.SmoothMuDer, work);
    SmoothPasses(energies, fitDer2, p.SmoothMuDer, work);
    s.FitDone = true;

    const ComparedCurves judged = compared();
    r = misfit(judged.measured, judged.fit, work);
    if (m_chi2Function)
        chi2 = m_chi2Function(judged);
    return succeeded;
}

} // namespace orven
