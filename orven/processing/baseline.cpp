/*
 * Computes a line under the processed curve by one of two spline methods and can take it off that
 * curve. ComputeBaseLine drives the work: it provides the output curve, lets one method fill it
 * from Mu, then subtracts it and builds the title. The fit reads Mu and the subtraction overwrites
 * it, so this order matters. Glued knots take their height from KnotValue at each computation,
 * while KnotsValid records between calls whether the knots still have a usable placement.
 */
#include "processing/baseline.h"

#include "processing/span.h"
#include "shell/libraries.h"
#include "spectra/numbers.h"

#include <vector>

namespace orven {
namespace {

static_assert(sizeof(Knot) == 2 * sizeof(double), "knots are passed as pairs of doubles");

double line(const Curve &e, const Curve &mu, int a, int b, double x) {
    // Covers two points at one energy and also a == b, where the slope would divide by zero.
    if (e[b] == e[a])
        return mu[b];
    // Through (10, 1) and (20, 3), x = 25 gives 1 + 2·15/10 = 4; x may lie outside the segment.
    return mu[a] + (mu[b] - mu[a]) * (x - e[a]) / (e[b] - e[a]);
}

// A missing knot table starts as knots 0, 1, … on the zero line, not yet placed; missing flags
// start glued.
void createKnots(SpectrumParams &p) {
    if (!p.BaseLineKnots) {
        KnotTable &knots = p.BaseLineKnots.emplace();
        for (int k = 0; k < MaxKnots; ++k)
            knots[k] = {static_cast<double>(k), 0.0};
        p.KnotsValid = false;
    }
    if (!p.BaseLineKnotFlags)
        p.BaseLineKnotFlags.emplace().fill(1);
}

void knotBaseLine(Spectrum &s) {
    SpectrumParams &p = s.Params;
    // At least 3 knots also keep the divisor n − 1 below from becoming zero.
    p.BaseLineNKnots = static_cast<int16_t>(std::clamp<int>(p.BaseLineNKnots, MinKnots, MaxKnots));
    createKnots(p);
    KnotTable &knots = *p.BaseLineKnots;
    const KnotFlags &glued = *p.BaseLineKnotFlags;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    const Curve &e = *s.Energy;
    double low = e[work.first], high = e[work.last];
    int n = p.BaseLineNKnots;
    // One knot inside the processed range is enough to keep the whole placement; with none left,
    // all are spread anew.
    if (p.KnotsValid) {
        bool anyInside = false;
        for (int k = 0; k < n; ++k)
            anyInside |= knots[k].x >= low && knots[k].x <= high;
        p.KnotsValid = anyInside;
    }
    for (int k = 0; k < n; ++k) {
        // Even spacing from end to end: the range 100 … 200 with 5 knots gives 100, 125, 150, 175,
        // 200.
        if (!p.KnotsValid)
            knots[k].x = low + k * (high - low) / (n - 1);
        // A fresh placement sets every height, glued or not, because the old one belonged to
        // another energy.
        if (!p.KnotsValid || glued[k])
            knots[k].y = KnotValue(s, knots[k].x);
    }
    // The call takes addresses, so it gets copies and cannot alter the stored range.
    int16_t first = static_cast<int16_t>(work.first), last = static_cast<int16_t>(work.last);
    Lib().InterpolateSpline(e.data(), s.BaseLineCurve->data(), &first, &last,
                            reinterpret_cast<const double *>(knots.data()),
                            static_cast<int16_t>(n - 1), -1);
    p.KnotsValid = true;
}

void smoothingBaseLine(Spectrum &s) {
    SpectrumParams &p = s.Params;
    if (!p.PointFlags)
        p.PointFlags.emplace().fill(1);
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    const Curve &e = *s.Energy, &mu = *s.Mu;
    Curve &base = *s.BaseLineCurve;
    // Output record i belongs to point i; its y starts as the present base line, so that a curve
    // with every point excluded keeps it.
    std::vector<double> out(2 * CurveSize), data, weights;
    data.reserve(2 * static_cast<size_t>(work.count()));
    for (int i = work.first; i <= work.last; ++i) {
        out[2 * i] = e[i];
        out[2 * i + 1] = base[i];
        if ((*p.PointFlags)[i] == 1) {
            data.push_back(e[i]);
            data.push_back(mu[i]);
        }
    }
    // One equal weight per included point: three points give six numbers in data, three weights
    // and the last index 2.
    weights.assign(data.size() / 2, 1.0);
    int16_t first = static_cast<int16_t>(work.first), last = static_cast<int16_t>(work.last);
    Lib().SmoothingSpline(static_cast<float>(p.BaseLineReg), weights.data(), out.data(), &first,
                          &last, data.data(), static_cast<int16_t>(weights.size() - 1), -1);
    for (int i = work.first; i <= work.last; ++i)
        base[i] = out[2 * i + 1];
}

void subtractBaseLine(Spectrum &s) {
    IndexSpan work = Span(s.Params.WorkFirst, s.Params.WorkLast);
    for (Curve *curve : {s.Mu.get(), s.ConvOfDeconvWork.get()})
        if (curve)
            for (int i = work.first; i <= work.last; ++i)
                (*curve)[i] -= (*s.BaseLineCurve)[i];
}

} // namespace

double KnotValue(const Spectrum &s, double x) {
    const SpectrumParams &p = s.Params;
    const Curve &e = *s.Energy, &mu = *s.Mu;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    // The test uses the limit EMax, not the last point's energy. A range too short to go back 50
    // points starts the line at its first point.
    if (x >= p.EMax)
        return line(e, mu, std::max(work.last - 50, work.first), work.last, x);
    if (work.last == work.first)
        return mu[work.first];
    // Stops at the last point but one, so below + 1 stays in range. With energies 10, 20, 30, x =
    // 25 picks 20 and 30, and x = 5 picks 10 and 20.
    int below = work.first;
    while (below + 1 < work.last && e[below + 1] <= x)
        ++below;
    return line(e, mu, below, below + 1, x);
}

void ComputeBaseLine(Spectrum &s, ProcessingHost &host) {
    SpectrumParams &p = s.Params;
    if (p.BaseLine <= 0 || !s.Energy || !s.Mu)
        return;
    if (!s.BaseLineCurve)
        s.BaseLineCurve.emplace(ZeroCurve());
    if (p.BaseLine == BaseLineKnots)
        knotBaseLine(s);
    else if (p.BaseLine == BaseLineSmoothingSpline)
        smoothingBaseLine(s);
    else
        return;
    if (p.vis_baseline_subtr) {
        subtractBaseLine(s);
        host.setGraphTitle(BaseLineIntegralTitle(s));
    }
}

void StepKnotCount(SpectrumParams &p, int step) {
    p.BaseLineNKnots =
        static_cast<int16_t>(std::clamp(p.BaseLineNKnots + step, MinKnots, MaxKnots));
    // Set even when the count is held at 3 or 50, so the knots are spread anew then too.
    p.KnotsValid = false;
}

double StepSmoothingParameter(double value, bool up) {
    double stepped = up ? value * 1.1 : value / 1.1;
    // Scaling cannot lead away from 0, so a step in either direction restarts at 0.02.
    return stepped == 0 ? 0.02 : stepped;
}

std::string BaseLineIntegralTitle(const Spectrum &s) {
    IndexSpan work = Span(s.Params.WorkFirst, s.Params.WorkLast);
    const Curve &e = *s.Energy, &mu = *s.Mu;
    double integral = 0, moment = 0;
    for (int i = work.first; i < work.last; ++i) {
        // A trapezoid, weighted below with the energy of its left point: energies 10 and 12 with
        // mu 1 and 3 give area 4 and moment 40.
        double area = 0.5 * (e[i + 1] - e[i]) * (mu[i + 1] + mu[i]);
        integral += area;
        moment += area * e[i];
    }
    double mean = integral == 0 ? 0 : moment / integral;
    return "integral=" + FixedText(integral, 4) + ";   mean position=" + FixedText(mean, 3);
}

} // namespace orven
