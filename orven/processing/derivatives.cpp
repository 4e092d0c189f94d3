/*
 * Forms difference quotients of the processed mu and of the reference curve and hands them to the
 * spline library for smoothing. Derivatives chains two central differences, the second reading the
 * output of the first, then smooths both and scans them for their largest magnitudes.
 * RefDerivative is a separate path over the raw energies, starting at point 0.
 */
#include "processing/derivatives.h"

#include "shell/libraries.h"

#include <cmath>

namespace orven {

// The curve out must not be y itself: point i reads y[i - 1] after out[i - 1] has been written.
// With x = 1, 2, 4 and y = 1, 3, 10 the middle quotient is (10 - 1) / (4 - 1) = 3.
void CentralDifferences(const Curve &x, const Curve &y, Curve &out, IndexSpan range,
                        DerivativeEnds ends) {
    if (range.last <= range.first)
        return;
    for (int i = range.first + 1; i < range.last; ++i)
        out[i] = (y[i + 1] - y[i - 1]) / (x[i + 1] - x[i - 1]);
    if (ends == DerivativeEnds::Zero) {
        out[range.first] = out[range.last] = 0;
    } else if (range.last - range.first == 1) {
        // Two points have no inner point to copy from: both get their one quotient.
        out[range.first] = out[range.last] =
            (y[range.last] - y[range.first]) / (x[range.last] - x[range.first]);
    } else {
        out[range.first] = out[range.first + 1];
        out[range.last] = out[range.last - 1];
    }
}

void SmoothPasses(const Curve &x, Curve &y, int passes, IndexSpan range) {
    // The pass count is handed over as a 16-bit number, so larger counts are capped at 32767
    // instead of wrapping.
    if (passes >= 1)
        Lib().SmoothCurve(x.data(), y.data(), static_cast<int16_t>(std::min(passes, 32767)),
                          static_cast<int16_t>(range.first), static_cast<int16_t>(range.last));
}

void Derivatives(Spectrum &s) {
    if (!s.Energy || !s.Mu || !s.MuDer || !s.MuDer2)
        return;
    const SpectrumParams &p = s.Params;
    if (p.WorkFirst < 0 || p.WorkLast <= p.WorkFirst)
        return;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    const Curve &e = *s.Energy;
    Curve &der = *s.MuDer, &der2 = *s.MuDer2;
    CentralDifferences(e, *s.Mu, der, work, DerivativeEnds::CopyNeighbour);
    CentralDifferences(e, der, der2, work, DerivativeEnds::Zero);
    // Smoothing der any earlier would change der2, which is formed from it.
    SmoothPasses(e, der, p.SmoothMuDer, work);
    SmoothPasses(e, der2, p.SmoothMuDer, work);
    // The first values start the maxima as they are (signed), as the graph's scaling expects.
    s.MaxAbsDer = der[work.first];
    s.MaxAbsDer2 = der2[work.first];
    for (int i = work.first + 1; i <= work.last; ++i) {
        s.MaxAbsDer = std::max(s.MaxAbsDer, std::abs(der[i]));
        s.MaxAbsDer2 = std::max(s.MaxAbsDer2, std::abs(der2[i]));
    }
}

void RefDerivative(Spectrum &s) {
    if (!s.RefCurve || !s.EnergyRaw)
        return;
    int last = ClampIndex(s.LastIndex);
    if (last < 1)
        return;
    if (!s.RefCurveDer)
        s.RefCurveDer.emplace(ZeroCurve());
    const Curve &ref = *s.RefCurve, &e = *s.EnergyRaw;
    Curve &der = *s.RefCurveDer;
    for (int i = 1; i <= last; ++i)
        der[i] = (ref[i] - ref[i - 1]) / (e[i] - e[i - 1]);
    // Point 0 has no predecessor and takes the quotient of point 1, which exists because last is
    // at least 1.
    der[0] = der[1];
    SmoothPasses(e, der, s.Params.SmoothRefDer, {0, last});
}

} // namespace orven
