// Painting the rows of one spectrum (plotrows.h) into a plot frame: curves in their styles, the
// guide lines, the knot and region markers and the extra point.
#pragma once

#include "plotframe.h"
#include "plotrows.h"

class QPainter;

namespace orven::graph {

/// Paints `rows` of `s` in order; the caller clips to the frame's curve area.
void paintRows(QPainter &painter, const PlotFrame &frame, const Spectrum &s,
               const std::vector<PlotRow> &rows);

/// The rows that flash, each in its flash style (the colours are complemented by the caller).
std::vector<PlotRow> flashingRows(const std::vector<PlotRow> &rows);

} // namespace orven::graph
