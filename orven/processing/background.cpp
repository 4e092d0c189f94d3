#include "processing/background.h"

#include "processing/span.h"
#include "shell/libraries.h"

#include <array>
#include <cmath>
#include <vector>

namespace orven {
namespace {

constexpr int PowerCount = HighestPower - LowestPower + 1;
// Coefficients as the fitting entry orders them: element k belongs to the power 5 − k.
using Coefficients = std::array<double, PowerCount>;

// The last index from `first` whose energy is below `energy`, moved on by one, but not beyond
// `limit`: the first point at or above the energy.
int firstAtOrAbove(const Curve &e, int first, int limit, double energy) {
    int i = first;
    while (i < limit && e[i] < energy)
        ++i;
    return i;
}

// Places the pre-edge region and widens it upwards until it holds more points than powers. Its
// begin stays at least powers + 1 points before the end of the processed range, so widening
// upwards always suffices, unless the range itself is that short: then the region is all of it.
void placeRegion(Spectrum &s, int powers) {
    SpectrumParams &p = s.Params;
    const Curve &e = *s.Energy;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    int first =
        firstAtOrAbove(e, work.first, std::max(work.first, work.last - powers - 1), p.BackBegE);
    int last = firstAtOrAbove(e, first, work.last, p.BackEndE);
    while (last - first < powers && last < work.last)
        p.BackEndE = e[++last];
    p.PreedgeFirst = static_cast<int16_t>(first);
    p.PreedgeLast = static_cast<int16_t>(last);
}

Coefficients fitPowers(const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    Coefficients c{};
    for (int k = 0; k < PowerCount; ++k)
        c[k] = p.Background[HighestPower - LowestPower - k] ? 1.0 : 0.0;
    std::vector<double> pairs;
    pairs.reserve(2 * (p.PreedgeLast - p.PreedgeFirst + 2));
    for (int i = p.PreedgeFirst; i <= p.PreedgeLast; ++i) {
        pairs.push_back((*s.Energy)[i]);
        pairs.push_back((*s.Mu)[i]);
    }
    if (s.isManualCorrection) {
        pairs.push_back(s.ExtraPointX);
        pairs.push_back(s.ExtraPointY);
    }
    Lib().PowerFit(pairs.data(), 0, static_cast<int16_t>(pairs.size() / 2 - 1), LowestPower,
                   HighestPower, c.data());
    return c;
}

// Σ c_p·E^p; at E = 0 only the constant counts.
double powerSum(const Coefficients &c, double e) {
    if (e == 0)
        return c[HighestPower];
    const double inverse = 1 / e;
    double sum = 0, up = 1, down = 1;
    for (int power = 1; power <= HighestPower; ++power) {
        up *= e;
        down *= inverse;
        sum += c[HighestPower - power] * up + c[HighestPower + power] * down;
    }
    return sum + c[HighestPower];
}

// The processed point nearest to `energy`, searched from WorkFirst up to `limit`.
int nearestPoint(const Curve &e, IndexSpan work, int limit, double energy) {
    limit = std::max(work.first, limit);
    int i = work.first;
    while (i < limit && e[i + 1] <= energy)
        ++i;
    if (i < limit && std::abs(e[i + 1] - energy) < std::abs(e[i] - energy))
        ++i;
    return i;
}

} // namespace

int SelectedPowers(const SpectrumParams &p) {
    int n = 0;
    for (bool selected : p.Background)
        n += selected;
    return n;
}

void FitBackground(Spectrum &s) {
    if (!s.Preedge || !s.Energy || !s.Mu)
        return;
    SpectrumParams &p = s.Params;
    int powers = SelectedPowers(p);
    p.vis_preedge = powers > 0;
    if (powers == 0) {
        s.Preedge->fill(0.0);
        return;
    }
    placeRegion(s, powers);
    Coefficients c = fitPowers(s);
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    for (int i = work.first; i <= work.last; ++i)
        (*s.Preedge)[i] = powerSum(c, (*s.Energy)[i]);
}

void SubtractBackground(Spectrum &s) {
    const SpectrumParams &p = s.Params;
    if (!p.vis_preedge_subtr || !s.Preedge || !s.Mu)
        return;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    for (Curve *curve : {s.Mu.get(), s.ConvOfDeconvWork.get()})
        if (curve)
            for (int i = work.first; i <= work.last; ++i)
                (*curve)[i] -= (*s.Preedge)[i];
}

void MoveRegionMarker(Spectrum &s, RegionMarker marker, float energy) {
    if (!s.Energy)
        return;
    if (marker == RegionMarker::ExtraPointMoved) {
        FitBackground(s);
        return;
    }
    SpectrumParams &p = s.Params;
    const Curve &e = *s.Energy;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    if (!(energy > e[work.first] && energy < e[work.last]))
        return;
    switch (marker) {
    case RegionMarker::PreedgeBegin:
        p.PreedgeFirst = static_cast<int16_t>(nearestPoint(e, work, work.last - 10, energy));
        p.BackBegE = e[p.PreedgeFirst];
        break;
    case RegionMarker::PreedgeEnd:
        p.PreedgeLast = static_cast<int16_t>(nearestPoint(e, work, work.last - 5, energy));
        p.BackEndE = e[p.PreedgeLast];
        break;
    case RegionMarker::PostedgeBegin:
    case RegionMarker::PostedgeEnd: {
        // The first point past the energy; the other end gives way so that two points remain.
        int i = work.first;
        while (i < work.last && e[i] <= energy)
            ++i;
        int first = p.PostedgeFirst, last = p.PostedgeLast;
        if (marker == RegionMarker::PostedgeBegin) {
            first = std::min(i, work.last - 1);
            last = std::max(last, first + 1);
        } else {
            last = std::max(i, work.first + 1);
            first = std::min(first, last - 1);
        }
        p.PostedgeFirst = static_cast<int16_t>(ClampIndex(first));
        p.PostedgeLast = static_cast<int16_t>(ClampIndex(last));
        p.NormalizePostBegE = e[p.PostedgeFirst];
        p.NormalizePostEndE = e[p.PostedgeLast];
        break;
    }
    case RegionMarker::ExtraPointMoved:
        break;
    }
}

void PlacePreedgeMarkers(Spectrum &s) {
    if (!s.Energy)
        return;
    SpectrumParams &p = s.Params;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    p.PreedgeFirst =
        static_cast<int16_t>(nearestPoint(*s.Energy, work, work.last - 10, p.BackBegE));
    p.PreedgeLast = static_cast<int16_t>(nearestPoint(*s.Energy, work, work.last - 5, p.BackEndE));
}

} // namespace orven
