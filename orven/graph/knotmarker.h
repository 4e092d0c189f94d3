// The marker of a base-line knot, as the graph draws it and the knot legend shows it.
#pragma once

#include <QPoint>
#include <QRect>

class QPainter;

namespace orven::graph {

/// A square of side `side` on a pixel: −((side − 1) div 2) … side − 1 − ((side − 1) div 2) around
/// it in each direction, so the extra pixel of an even side lies right and below.
QRect squareAt(QPoint centre, int side);

/// A black square of side w + 4 with a square of side w + 2 on it, red (255,0,0) for a glued
/// knot and green (0,255,0) for a free one; w is the base line's drawn width.
void drawKnotMarker(QPainter &painter, QPoint centre, int baseLineWidth, bool glued);

} // namespace orven::graph
