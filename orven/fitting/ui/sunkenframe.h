// The one-pixel sunken frame around the statistics table and the χ² map.
#pragma once

#include <QRect>

class QPainter;
class QPalette;

namespace orven::fittingui {

/// Shadow along the left and top edges of `r`, highlight along the right and bottom edges.
void DrawSunkenFrame(QPainter &painter, const QRect &r, const QPalette &palette);

} // namespace orven::fittingui
