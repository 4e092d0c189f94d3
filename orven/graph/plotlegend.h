// The legend of the graph: the shown spectra by name, each in the colour and style of its mu
// curve, in a box at the top right of the plot.
#pragma once

#include "spectra/spectrum.h"

#include <QRect>
#include <QString>

#include <vector>

class QBrush;
class QFont;
class QPainter;

namespace orven::graph {

struct LegendEntry {
    QString name;
    LineSpec style;
};

/// A spectrum's name in the legend: its file name, or what a special spectrum is formed of.
QString legendName(const Spectrum &s);
std::vector<LegendEntry> legendEntries(const std::vector<const Spectrum *> &spectra);

/// Paints the legend into the top right of `area` and returns the rectangle it covers (empty
/// when there is nothing to show or no room). Entries that do not fit are counted in a last line.
QRect paintLegend(QPainter &painter, const QRect &area, const std::vector<LegendEntry> &entries,
                  const QFont &font, const QBrush &background);

} // namespace orven::graph
