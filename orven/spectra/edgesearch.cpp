#include "spectra/edgesearch.h"

#include <algorithm>
#include <cmath>

namespace orven {
namespace {

// Point indices of a spectrum of points 0 … last, kept inside them: a short spectrum must not
// take its ranges from energies beyond its last point.
struct Indices {
    int last;
    int clamp(int i) const { return std::clamp(i, 0, last); }
};

double at(const Curve &c, int i) {
    return c[static_cast<size_t>(i)];
}

void differenceQuotient(Spectrum &s) {
    const Curve &mu = *s.InitialMu;
    const Curve &e = *s.EnergyRaw;
    Curve &der = *s.InitialMuDer;
    for (int i = 1; i <= s.LastIndex; ++i)
        der[static_cast<size_t>(i)] = (at(mu, i) - at(mu, i - 1)) / (at(e, i) - at(e, i - 1));
    der[0] = s.LastIndex >= 1 ? der[1] : 0.0;
}

bool outside(double energy, const SpectrumParams &p) {
    return energy < p.EMin || energy > p.EMax;
}

void placePreedge(Spectrum &s, const EdgePoints &edge, const Indices &ix) {
    SpectrumParams &p = s.Params;
    const Curve &e = *s.EnergyRaw;
    int first = p.RangeFirst, last = p.RangeLast;
    if (outside(p.NormalizePostBegE, p)) {
        int end = first + static_cast<int>(std::lround(0.6 * (edge.low - first)));
        if (end - first < 5)
            end = first + 5;
        p.PreedgeFirst = static_cast<int16_t>(ix.clamp(first));
        p.PreedgeLast = static_cast<int16_t>(ix.clamp(end));
        p.BackBegE = at(e, p.PreedgeFirst);
        p.BackEndE = at(e, p.PreedgeLast);
        return;
    }
    int i = first;
    while (i < last - 10 && at(e, i) <= p.BackBegE)
        ++i;
    p.PreedgeFirst = static_cast<int16_t>(ix.clamp(i));
    while (i < last - 5 && at(e, i) <= p.BackEndE)
        ++i;
    p.PreedgeLast = static_cast<int16_t>(ix.clamp(i));
}

// Moves `i` up while it is below `limit` and its energy has not passed `energy`. An energy placed
// from the edge is passed beyond it; a stored one is the energy of a point that an earlier
// reading chose (it is written back below), so it is passed at that point, as the normalization
// reads it: otherwise every save and load of a project would move the range one point up.
int passing(const Curve &e, int i, int limit, double energy, bool stored) {
    while (i < limit && (stored ? at(e, i) < energy : at(e, i) <= energy))
        ++i;
    return i;
}

void placePostedge(Spectrum &s, const EdgePoints &edge, const Indices &ix) {
    SpectrumParams &p = s.Params;
    const Curve &e = *s.EnergyRaw;
    int last = p.RangeLast;
    const bool storedFirst = !outside(p.NormalizePostBegE, p);
    if (!storedFirst)
        p.NormalizePostBegE = at(e, edge.top) + 50;
    int postFirst = passing(e, edge.top, last - 5, p.NormalizePostBegE, storedFirst);
    const bool storedLast = !outside(p.NormalizePostEndE, p);
    if (!storedLast)
        p.NormalizePostEndE = at(e, edge.top) + 100;
    int postLast = ix.clamp(passing(e, postFirst, last, p.NormalizePostEndE, storedLast));
    if (postLast - postFirst < 5)
        postFirst = postLast - 5;
    p.PostedgeFirst = static_cast<int16_t>(ix.clamp(postFirst));
    p.PostedgeLast = static_cast<int16_t>(postLast);
    p.NormalizePostBegE = at(e, p.PostedgeFirst);
    p.NormalizePostEndE = at(e, p.PostedgeLast);
}

} // namespace

EdgePoints FindEdge(const Spectrum &s) {
    const Curve &mu = *s.InitialMu;
    Indices ix{std::max<int>(s.LastIndex, 0)};
    int first = ix.clamp(s.Params.RangeFirst), last = ix.clamp(s.Params.RangeLast);
    EdgePoints edge;
    double lowest = at(mu, 0);
    for (int i = 1; i <= ix.last; ++i) {
        if (at(mu, i) > at(mu, edge.top))
            edge.top = i;
        lowest = std::min(lowest, at(mu, i));
    }
    if (edge.top == first) {
        // The spectrum falls from its start: the edge is the first rise well above the lowest
        // point reached so far.
        double rise = 0.3 * (at(mu, edge.top) - lowest);
        edge.low = first;
        for (int i = first + 5; i <= last; ++i) {
            if (at(mu, i) < at(mu, edge.low))
                edge.low = i;
            else if (at(mu, i) > at(mu, edge.low) + rise)
                break;
        }
        edge.top = edge.low;
        for (int i = edge.low; i <= last; ++i)
            if (at(mu, i) > at(mu, edge.top))
                edge.top = i;
    } else {
        edge.low = first;
        for (int i = first; i <= edge.top; ++i)
            if (at(mu, i) < at(mu, edge.low))
                edge.low = i;
    }
    return edge;
}

void FinishReading(Spectrum &s) {
    IndexRange(s);
    differenceQuotient(s);
    EdgePoints edge = FindEdge(s);
    Indices ix{std::max<int>(s.LastIndex, 0)};
    placePreedge(s, edge, ix);
    placePostedge(s, edge, ix);
}

} // namespace orven
