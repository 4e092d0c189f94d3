// The graph window's title while the mouse moves over it: the data under the mouse.
#pragma once

#include <optional>
#include <string>

namespace orven::graph {

/// "E=" e "   Y=" y, and "   Y2=" y2 when the right Y axis is shown; each number in fixed
/// point with 4 decimals ("E=8979.1234   Y=0.5000"). Numbers too large for a title line are
/// written in scientific form with 4 decimals.
std::string readoutTitle(double e, double y, std::optional<double> y2 = std::nullopt);

} // namespace orven::graph
