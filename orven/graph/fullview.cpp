/*
 * Computes axis limits that hold chosen curves whole, and widened Y limits. Each axis gathers the
 * finite values of its curves in a range and writes it over a copy of the previous limits, so an
 * axis that finds nothing keeps what it had. X takes the energies of all the spectra passed in.
 * The two Y axes share one procedure and differ in the function that picks their curves. Nothing
 * is kept between calls.
 */
#include "fullview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orven::graph {
namespace {

constexpr double SingleValueMargin = 0.1;
constexpr double ExtendFraction = 0.125;

// Starts inverted, +infinity to -infinity, so the first finite value becomes both ends and an
// untouched range is recognised by min > max.
struct Range {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();

    void include(double v) {
        if (!std::isfinite(v))
            return;
        min = std::min(min, v);
        max = std::max(max, v);
    }
    bool empty() const { return min > max; }
    /// The range found, or `previous` when nothing was found; never of a single value.
    void result(double &lower, double &upper) const {
        if (!empty()) {
            lower = min;
            upper = max;
        }
        // Runs for a kept previous range too, so a previous 5 to 5 comes out as 4.9 to 5.1.
        if (lower == upper) {
            lower -= SingleValueMargin;
            upper += SingleValueMargin;
        }
    }
};

struct WorkRange {
    int first, last;
};

WorkRange workRangeOf(const Spectrum &s) {
    // Both ends are inclusive and clamped to the points a curve has. When first exceeds last the
    // loop over the range does not run and the spectrum adds nothing.
    return {std::max<int>(0, s.Params.WorkFirst), std::min<int>(MaxPointIndex, s.Params.WorkLast)};
}

// The values of `c` over the work range of `s`, at the points of a finite energy.
void includeCurve(Range &r, const Spectrum &s, const Curve *c) {
    if (!c || !s.Energy)
        return;
    const WorkRange w = workRangeOf(s);
    for (int i = w.first; i <= w.last; ++i)
        if (std::isfinite((*s.Energy)[static_cast<size_t>(i)]))
            r.include((*c)[static_cast<size_t>(i)]);
}

std::vector<const Curve *> leftCurves(const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    std::vector<const Curve *> curves;
    if (p.vis_mu)
        curves.push_back(s.Mu.get());
    if (p.vis_i1)
        curves.push_back(s.I1.get());
    if (p.vis_ref)
        curves.push_back(s.RefCurve.get());
    if (p.vis_preedge && !p.vis_preedge_subtr)
        curves.push_back(s.Preedge.get());
    // A curve that is switched on but not computed counts as not shown; yRange relies on this when
    // it tests for an empty list.
    std::erase(curves, nullptr);
    return curves;
}

std::vector<const Curve *> rightCurves(const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    std::vector<const Curve *> curves;
    if (p.vis_i0)
        curves.push_back(s.I0.get());
    if (p.vis_muDer)
        curves.push_back(s.MuDer.get());
    if (p.vis_muDer2)
        curves.push_back(s.MuDer2.get());
    if (p.vis_derref)
        curves.push_back(s.RefCurveDer.get());
    // The correction curve is held by the parameters, not by the spectrum itself.
    if (p.muCorr >= 1 && p.vis_corr)
        curves.push_back(p.CorrectionCurve.get());
    if (p.vis_muDer && p.Fitting > 0)
        curves.push_back(s.FitDerCurve.get());
    if (p.vis_muDer2 && p.Fitting > 0)
        curves.push_back(s.FitDer2Curve.get());
    std::erase(curves, nullptr);
    return curves;
}

using CurvesOf = std::vector<const Curve *> (*)(const Spectrum &);

// One Y range: the curves of the current spectrum, or its previous value when it shows none,
// widened by the curves of the others.
void yRange(double &lower, double &upper, CurvesOf curvesOf, const Spectrum &current,
            const std::vector<const Spectrum *> &others) {
    Range r;
    const std::vector<const Curve *> own = curvesOf(current);
    // The previous ends enter as ordinary values, so the other spectra can widen that range but
    // not narrow it.
    if (own.empty()) {
        r.include(lower);
        r.include(upper);
    }
    for (const Curve *c : own)
        includeCurve(r, current, c);
    for (const Spectrum *s : others)
        for (const Curve *c : curvesOf(*s))
            includeCurve(r, *s, c);
    r.result(lower, upper);
}

void widenBy(double fraction, double &lower, double &upper) {
    // Scaling before subtracting keeps the difference of two huge limits from overflowing. For 0
    // to 8 and 0.125 the margin is 1, giving -1 to 9.
    const double margin = fraction * upper - fraction * lower;
    const double newLower = lower - margin, newUpper = upper + margin;
    // Both ends change or neither does, so the range stays centred where it was.
    if (std::isfinite(newLower) && std::isfinite(newUpper)) {
        lower = newLower;
        upper = newUpper;
    }
}

} // namespace

PlotLimits fullViewLimits(const Spectrum &current, const std::vector<const Spectrum *> &others,
                          const PlotLimits &previous) {
    PlotLimits l = previous;
    Range x;
    includeCurve(x, current, current.Energy.get());
    for (const Spectrum *s : others)
        includeCurve(x, *s, s->Energy.get());
    x.result(l.xmin, l.xmax);
    yRange(l.lymin, l.lymax, leftCurves, current, others);
    yRange(l.rymin, l.rymax, rightCurves, current, others);
    return l;
}

PlotLimits extendedY(const PlotLimits &limits, bool rightAxis) {
    PlotLimits l = limits;
    widenBy(ExtendFraction, l.lymin, l.lymax);
    if (rightAxis)
        widenBy(ExtendFraction, l.rymin, l.rymax);
    return l;
}

} // namespace orven::graph
