// Painting one plot: the axes from the axis module, then the curves of the shown spectra.
#pragma once

#include "plotframe.h"
#include "spectra/spectrum.h"

#include <vector>

class QPainter;
class QWidget;

namespace orven::graph {

/// What a plot shows: the spectra in drawing order and the current one among them, which is
/// drawn last, on top, in its own colours (the others darker).
struct PlotContent {
    std::vector<const Spectrum *> shown;
    const Spectrum *current = nullptr;
};

/// Paints the plot over the whole of `window`'s rectangle (in its logical pixels) and returns
/// the frame the axes left. Without the axis module or without a finite point to show, the
/// window's background colour alone is painted and the frame is not mapped.
PlotFrame paintPlot(QPainter &painter, QWidget &window, const PlotContent &content);

} // namespace orven::graph
