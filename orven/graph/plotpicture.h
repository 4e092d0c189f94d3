// Painting the whole plot: the axes from the axis module inside room for the axis titles, the
// titles, every shown spectrum's rows (the current spectrum last, on top) and the legend.
#pragma once

#include "plotframe.h"
#include "plotrows.h"
#include "spectra/spectrum.h"

#include <QBrush>
#include <QFont>

#include <cstdint>
#include <vector>

class QPainter;
class QWidget;

namespace orven::graph {

/// What a plot shows.
struct PlotContent {
    const SpectrumList *spectra = nullptr;
    const Spectrum *current = nullptr;
    bool onlyCurrent = false; ///< the current spectrum alone
    RowOptions rows;
    bool legend = false;

    /// The spectra drawn before the current one, in list order (none when only the current one
    /// is shown).
    std::vector<const Spectrum *> others() const;
    /// Every shown spectrum in list order.
    std::vector<const Spectrum *> shown() const;
};

/// The fonts, colours and brushes of the plot.
struct PlotAppearance {
    QFont axisFont;
    uint32_t labelColour = 0;       ///< a 32-bit colour value (red in the low byte)
    uint32_t tickColour = 0xC0C0C0; ///< ticks are drawn in its complement
    QBrush inFrame{QColor(192, 192, 192)}, outFrame{QColor(192, 192, 192)};
};

/// The axis settings of a graph: automatic steps, no minor ticks, fixed-point labels in
/// `labelColour`.
AxisSettings graphAxisSettings(uint32_t labelColour);

/// A right Y axis is needed: a shown spectrum shows a right-axis curve.
bool needsRightAxis(const PlotContent &content);

struct PaintedPlot {
    PlotFrame frame;
    QRect legend; ///< what the legend covers (empty without one)
};

/// Paints the plot over the whole of `window`'s rectangle (in its logical pixels) at `limits`.
/// `axes` keeps the steps the axis module found. Without the axis module or without a current
/// spectrum only the surround is painted and the frame is not mapped.
PaintedPlot paintPlot(QPainter &painter, QWidget &window, const PlotContent &content,
                      const PlotLimits &limits, const PlotAppearance &appearance,
                      AxisSettings &axes);

/// Paints what the current spectrum shows in its flash, in its own colours (the caller
/// complements them), clipped to the curve area.
void paintFlashRows(QPainter &painter, const PlotFrame &frame, const PlotContent &content);

} // namespace orven::graph
