#include "processing/normalization.h"

#include "processing/span.h"

#include <cmath>
#include <functional>
#include <optional>

namespace orven {
namespace {

using Values = std::function<double(int)>;

// Mode 1: the mean over the post-edge region, whose indices are counted from the first point.
double postEdgeMean(SpectrumParams &p, const Curve &e, IndexSpan work, const Values &y) {
    int first = 0;
    while (first < work.last && e[first] < p.NormalizePostBegE)
        ++first;
    int last = first;
    while (last < work.last && e[last] < p.NormalizePostEndE)
        ++last;
    p.PostedgeFirst = static_cast<int16_t>(first);
    p.PostedgeLast = static_cast<int16_t>(last);
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += y(i);
    return sum / (last - first + 1);
}

// Mode 2: the curve at NormalizeAtE, interpolated or extrapolated between the point before the
// first one at or above it and that one; 1 when that cannot be formed or is too small.
double valueAtEnergy(const SpectrumParams &p, const Curve &e, IndexSpan work, const Values &y) {
    int below = work.first, above = std::min(work.first + 1, work.last);
    while (above < work.last && e[above] < p.NormalizeAtE) {
        below = above;
        ++above;
    }
    if (e[above] == e[below])
        return 1;
    double d =
        y(below) + (y(above) - y(below)) * (p.NormalizeAtE - e[below]) / (e[above] - e[below]);
    return std::abs(d) < 1e-6 ? 1 : d;
}

double maximum(IndexSpan work, const Values &y) {
    double d = y(work.first);
    for (int i = work.first + 1; i <= work.last; ++i)
        d = std::max(d, y(i));
    return d;
}

// The divisor of the values `y` by the normalization kind; nothing when no normalization applies.
std::optional<double> divisor(Spectrum &s, int16_t kind, const Values &y) {
    SpectrumParams &p = s.Params;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    const Curve &e = *s.Energy;
    double d = 0;
    switch (kind) {
    case NormalizePostEdge:
        d = postEdgeMean(p, e, work, y);
        break;
    case NormalizeAtEnergy:
        if (p.NormalizeAtE < 1)
            return std::nullopt;
        d = valueAtEnergy(p, e, work, y);
        break;
    case NormalizeMaximum:
        d = maximum(work, y);
        break;
    default:
        return std::nullopt;
    }
    // Dividing by 0 would turn the whole curve into infinities.
    if (d == 0)
        return std::nullopt;
    return d;
}

void scale(const Spectrum &s, Curve &curve, double d, bool jump) {
    IndexSpan work = Span(s.Params.WorkFirst, s.Params.WorkLast);
    for (int i = work.first; i <= work.last; ++i) {
        if (jump) {
            double background = (*s.Preedge)[i];
            curve[i] = background + (curve[i] - background) / d;
        } else {
            curve[i] /= d;
        }
    }
}

// Normalizes `curve`, and `alongside` (when given) with the same divisor.
void normalizeWith(Spectrum &s, Curve &curve, bool isFit, Curve *alongside) {
    if (!s.Energy)
        return;
    bool jump = !isFit && !s.Params.vis_preedge_subtr && s.Preedge;
    // The fitted curve has a normalization of its own, chosen when its box was ticked.
    const int16_t kind = isFit ? s.Params.FitNormalize : s.Params.Normalize;
    std::optional<double> d =
        jump ? divisor(s, kind, [&](int i) { return curve[i] - (*s.Preedge)[i]; })
             : divisor(s, kind, [&](int i) { return curve[i]; });
    if (!d)
        return;
    scale(s, curve, *d, jump);
    if (alongside)
        scale(s, *alongside, *d, jump);
}

} // namespace

bool ChooseNormalizeKind(SpectrumParams &p, int16_t kind) {
    p.Normalize = kind;
    if (kind != NormalizeAtEnergy || (p.NormalizeAtE >= p.EMin && p.NormalizeAtE <= p.EMax))
        return false;
    p.NormalizeAtE = (p.EMin + p.EMax) / 2;
    return true;
}

void Normalize(Spectrum &s, Curve &curve, bool isFit) {
    normalizeWith(s, curve, isFit, nullptr);
}

void NormalizeMu(Spectrum &s) {
    if (s.Mu)
        normalizeWith(s, *s.Mu, false, s.ConvOfDeconvWork.get());
}

} // namespace orven
