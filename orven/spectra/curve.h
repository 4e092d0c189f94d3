// Curves: 4001 doubles, point indices 0 … MaxPointIndex.
#pragma once

#include <array>
#include <cstdint>

namespace orven {

constexpr int MaxPointIndex = 4000;
constexpr int CurveSize = MaxPointIndex + 1;
constexpr int MaxKnots = 50;

using Curve = std::array<double, CurveSize>;
using PointFlagArray = std::array<uint8_t, CurveSize>;

/// A zero-filled curve.
inline Curve ZeroCurve() {
    Curve c;
    c.fill(0.0);
    return c;
}

} // namespace orven
