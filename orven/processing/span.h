// Index ranges of curves, kept inside the curve whatever a record holds.
#pragma once

#include "spectra/curve.h"

#include <algorithm>

namespace orven {

/// An inclusive range of point indices.
struct IndexSpan {
    int first = 0, last = -1;
    bool empty() const { return last < first; }
    int count() const { return empty() ? 0 : last - first + 1; }
};

/// `index` moved into 0 … MaxPointIndex.
inline int ClampIndex(int index) {
    return std::clamp(index, 0, MaxPointIndex);
}

/// The range first … last with both ends moved into the curve.
inline IndexSpan Span(int first, int last) {
    return {ClampIndex(first), ClampIndex(last)};
}

} // namespace orven
