#include "samples.h"

#include <algorithm>
#include <cmath>

namespace splines {
namespace {

struct Pair {
    double x, y, weight;
};

std::vector<Pair> usablePairs(const double *pairs, int lastIndex, const double *weights) {
    std::vector<Pair> usable;
    if (!pairs || lastIndex < 0)
        return usable;
    usable.reserve(static_cast<std::size_t>(lastIndex) + 1);
    for (int i = 0; i <= lastIndex; ++i) {
        Pair p{pairs[2 * i], pairs[2 * i + 1], weights ? weights[i] : 1.0};
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.weight) && p.weight > 0)
            usable.push_back(p);
    }
    auto byX = [](const Pair &a, const Pair &b) { return a.x < b.x; };
    if (!std::is_sorted(usable.begin(), usable.end(), byX))
        std::stable_sort(usable.begin(), usable.end(), byX);
    return usable;
}

} // namespace

Samples collectSamples(const double *pairs, int lastIndex, const double *weights) {
    std::vector<Pair> usable = usablePairs(pairs, lastIndex, weights);
    Samples s;
    for (std::size_t begin = 0; begin < usable.size();) {
        std::size_t end = begin + 1;
        while (end < usable.size() && usable[end].x == usable[begin].x)
            ++end;
        double weight = 0, weightedY = 0;
        for (std::size_t i = begin; i < end; ++i) {
            weight += usable[i].weight;
            weightedY += usable[i].weight * usable[i].y;
        }
        double mean = end - begin == 1 ? usable[begin].y : weightedY / weight;
        for (std::size_t i = begin; i < end; ++i)
            s.scatter += usable[i].weight * (usable[i].y - mean) * (usable[i].y - mean);
        s.x.push_back(usable[begin].x);
        s.y.push_back(mean);
        s.weight.push_back(weight);
        begin = end;
    }
    return s;
}

} // namespace splines
