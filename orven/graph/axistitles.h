// The titles of the graph's axes and the room the labels at the plot's edges need, so that
// neither is cut at the window's edge.
#pragma once

#include "spectra/spectrum.h"

#include <string>
#include <vector>

namespace orven::graph {

/// UTF-8 texts; an empty title is not drawn.
struct AxisTitles {
    std::string x = "E, eV";
    std::string left;  ///< the kinds of the shown left-axis curves ("μ, i1")
    std::string right; ///< the kinds of the shown right-axis curves ("i0, μ′")
};

/// The titles for the curves `shown` shows; the right title only with a right axis.
AxisTitles axisTitlesOf(const std::vector<const Spectrum *> &shown, bool rightAxis);

/// At least the number of characters by which the axis module sizes the box of any X tick
/// label between `xmin` and `xmax` (fixed-point labels with the decimals of the automatic step).
int xLabelChars(double xmin, double xmax);

} // namespace orven::graph
