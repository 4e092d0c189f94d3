// The usable data of a set of pairs, in the form the splines need: ascending distinct abscissae
// with a weight each.
#pragma once

#include <cstddef>
#include <vector>

namespace splines {

struct Samples {
    std::vector<double> x;      ///< strictly ascending
    std::vector<double> y;      ///< weighted mean of the pairs at x
    std::vector<double> weight; ///< sum of the weights of the pairs at x
    /// Weighted sum of squared deviations of merged pairs from their mean: a part of every
    /// curve's deviation that no curve can remove.
    double scatter = 0;

    std::size_t size() const { return x.size(); }
    bool empty() const { return x.empty(); }
};

/// Makes `samples` the pairs 0 ... lastIndex (consecutive x, y doubles) with their weights (1.0
/// each when `weights` is null), reusing its storage. Pairs with a non-finite x or y, or a weight
/// that is not a positive number, are left out; the rest are sorted by x and pairs of equal x
/// merged.
void collectSamples(const double *pairs, int lastIndex, const double *weights, Samples &samples);

} // namespace splines
