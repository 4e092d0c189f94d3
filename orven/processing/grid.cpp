/*
 * Replaces the processed energies by equidistant nodes and resamples the curves onto them. NewGrid
 * checks the grid, writes the nodes, picks the processed index range and only then interpolates,
 * since interpolateOntoNodes reads both the nodes and that range from the spectrum.
 */
#include "processing/grid.h"

#include "processing/span.h"
#include "shell/libraries.h"

#include <string>
#include <vector>

namespace orven {
namespace {

// Capping the first node here leaves room for the search of the last one, which starts one node
// further on.
constexpr int LastFirstNode = 3980;

// Interpolates the curve `values` of the measured points onto the nodes of the processed range.
void interpolateOntoNodes(const Spectrum &s, const Curve &measured, Curve &values) {
    int last = ClampIndex(s.LastIndex);
    // Energy and value alternate in a separate buffer, because values is both the source and the
    // destination of the interpolation.
    std::vector<double> pairs(2 * static_cast<size_t>(last + 1));
    for (int k = 0; k <= last; ++k) {
        pairs[2 * k] = measured[k];
        pairs[2 * k + 1] = values[k];
    }
    int16_t first = s.Params.WorkFirst, lastNode = s.Params.WorkLast;
    Lib().InterpolateSpline(s.Energy->data(), values.data(), &first, &lastNode, pairs.data(),
                            static_cast<int16_t>(last), -1);
}

} // namespace

bool GridValid(const SpectrumParams &p) {
    return p.dENew > MinimumGridStep && p.EMinGrid > 1;
}

void NewGrid(Spectrum &s, ProcessingHost &host) {
    SpectrumParams &p = s.Params;
    const Curve *measured = s.pointEnergies();
    if (!p.Transf2NewGrid || !GridValid(p) || !measured || !s.Energy || !s.Mu)
        return;
    if (p.EMinGrid >= (*measured)[ClampIndex(s.LastIndex)] ||
        p.EMinGrid + MaxPointIndex * p.dENew <= (*measured)[0]) {
        p.Transf2NewGrid = false;
        host.newGridSwitchedOff();
        return;
    }
    Curve &nodes = *s.Energy;
    for (int i = 0; i <= MaxPointIndex; ++i)
        nodes[i] = p.EMinGrid + i * p.dENew;
    int first = 1;
    while (first < LastFirstNode && nodes[first] < p.EMin)
        ++first;
    // The search ends on the first node at or above EMax, or on the final node. From 8900 in steps
    // of 0.5, limits of 8950 and 9000 give nodes 100 to 200, a count of 101.
    int last = first + 1;
    while (last < MaxPointIndex && nodes[last] < p.EMax)
        ++last;
    p.WorkFirst = static_cast<int16_t>(first);
    p.WorkLast = static_cast<int16_t>(last);
    host.showGridNodes(std::to_string(last - first + 1) + " new grid nodes");
    interpolateOntoNodes(s, *measured, *s.Mu);
    if (s.ConvOfDeconvMu && s.ConvOfDeconvWork)
        interpolateOntoNodes(s, *measured, *s.ConvOfDeconvWork);
}

} // namespace orven
