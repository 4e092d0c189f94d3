/*
 * Filters raw x, y pairs down to finite ones of positive weight, compacting them in place while
 * noting whether x already ascends and whether neighbours differ. Input that is ascending and
 * distinct skips the two later passes. Otherwise sorting comes before merging, because the merge
 * only recognises equal x that stand side by side.
 */
#include "samples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace splines {
namespace {

/// Orders the samples by x, keeping the order of equal x.
void sortByX(Samples &s) {
    // One permutation of indices, applied to the three columns in turn, keeps a pair and its
    // weight together.
    std::vector<std::size_t> order(s.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return s.x[a] < s.x[b]; });
    for (std::vector<double> *column : {&s.x, &s.y, &s.weight}) {
        std::vector<double> sorted(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            sorted[i] = (*column)[order[i]];
        *column = std::move(sorted);
    }
}

/// Replaces each run of equal x by one sample: its weighted mean and the sum of its weights.
void mergeEqualAbscissae(Samples &s) {
    // Merging works in place: kept never exceeds begin, so a write cannot overwrite a sample still
    // to be read. For y = 1 and 4 with weights 1 and 2, the weight becomes 3, the mean 9 / 3 = 3,
    // and scatter grows by 1 * 4 + 2 * 1 = 6.
    std::size_t kept = 0;
    for (std::size_t begin = 0; begin < s.size();) {
        std::size_t end = begin + 1;
        while (end < s.size() && s.x[end] == s.x[begin])
            ++end;
        double x = s.x[begin], y = s.y[begin], weight = s.weight[begin];
        if (end - begin > 1) {
            double weightedY = 0;
            weight = 0;
            for (std::size_t i = begin; i < end; ++i) {
                weight += s.weight[i];
                weightedY += s.weight[i] * s.y[i];
            }
            y = weightedY / weight;
            for (std::size_t i = begin; i < end; ++i)
                s.scatter += s.weight[i] * (s.y[i] - y) * (s.y[i] - y);
        }
        s.x[kept] = x;
        s.y[kept] = y;
        s.weight[kept] = weight;
        ++kept;
        begin = end;
    }
    s.x.resize(kept);
    s.y.resize(kept);
    s.weight.resize(kept);
}

} // namespace

void collectSamples(const double *pairs, int lastIndex, const double *weights, Samples &s) {
    s.scatter = 0;
    std::size_t count = pairs && lastIndex >= 0 ? static_cast<std::size_t>(lastIndex) + 1 : 0;
    s.x.resize(count);
    s.y.resize(count);
    s.weight.resize(count);
    double *xs = s.x.data(), *ys = s.y.data(), *weightsKept = s.weight.data();
    std::size_t usable = 0;
    bool sorted = true, distinct = true;
    for (std::size_t i = 0; i < count; ++i) {
        double x = pairs[2 * i], y = pairs[2 * i + 1], weight = weights ? weights[i] : 1.0;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(weight) || !(weight > 0))
            continue;
        if (usable > 0) {
            sorted = sorted && xs[usable - 1] <= x;
            // Only neighbours are compared, so x = 1, 2, 1 leaves distinct true; sorted is false
            // then, which still brings on the merge.
            distinct = distinct && xs[usable - 1] != x;
        }
        xs[usable] = x;
        ys[usable] = y;
        weightsKept[usable] = weight;
        ++usable;
    }
    s.x.resize(usable);
    s.y.resize(usable);
    s.weight.resize(usable);
    if (!sorted)
        sortByX(s);
    if (!sorted || !distinct)
        mergeEqualAbscissae(s);
}

} // namespace splines
