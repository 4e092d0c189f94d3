#include "fullview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orven::graph {
namespace {

struct Range {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    void include(double v) {
        min = std::min(min, v);
        max = std::max(max, v);
    }
    bool empty() const { return min > max; }
    void apart(double by) {
        if (min == max) {
            min -= by;
            max += by;
        }
    }
};

// Widens by `fraction` of the width at each end, unless that leaves the finite numbers.
void widen(Range &r, double fraction) {
    double margin = fraction * r.max - fraction * r.min;
    double min = r.min - margin, max = r.max + margin;
    if (std::isfinite(min) && std::isfinite(max)) {
        r.min = min;
        r.max = max;
    }
}

} // namespace

std::optional<PlotLimits> fullViewLimits(const std::vector<const Spectrum *> &shown) {
    Range x, y;
    for (const Spectrum *s : shown) {
        if (!s || !s->Mu || !s->Energy)
            continue;
        const int first = std::max<int>(0, s->Params.WorkFirst);
        const int last = std::min<int>(MaxPointIndex, s->Params.WorkLast);
        for (int i = first; i <= last; ++i) {
            double e = (*s->Energy)[static_cast<size_t>(i)], v = (*s->Mu)[static_cast<size_t>(i)];
            if (std::isfinite(e) && std::isfinite(v)) {
                x.include(e);
                y.include(v);
            }
        }
    }
    if (x.empty())
        return std::nullopt;
    x.apart(0.1);
    y.apart(0.5);
    widen(y, 0.05);
    return PlotLimits{x.min, x.max, y.min, y.max, y.min, y.max};
}

} // namespace orven::graph
