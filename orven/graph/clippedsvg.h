// SVG documents that keep the painter's clipping. Qt's SVG generator writes no clip paths, so
// a curve running past the plot's frame would spill over the axes in the file. Here the painting
// is split wherever the clip changes, each part written by a generator of its own, and the parts
// are joined into one document, each clipped part inside a group with its clip path.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace orven::graph {

/// The SVG document of what `paint` paints on a canvas of `size` pixels at `dotsPerInch`, its
/// view box the canvas in pixels, titled `title`. Clips become clip paths (rectangles as
/// rectangles).
QByteArray clippedSvg(QSize size, int dotsPerInch, const QString &title,
                      const std::function<void(QPainter &)> &paint);

} // namespace orven::graph
