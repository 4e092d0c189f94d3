// The outline of a band dragged over the plot (the zoom band, a region of the base-line spline).
#pragma once

#include "zoomband.h"

class QPainter;

namespace orven::graph {

/// A dotted black 1-pixel rectangle over the band's pixels left … right − 1, top … bottom − 1.
void paintBandOutline(QPainter &painter, const Band &band);

} // namespace orven::graph
