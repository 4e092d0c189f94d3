// The graph's "Save picture…" and "Copy picture": the plot as it is shown, to a file or to the
// clipboard.
#pragma once

#include "plotexport.h"

#include <string>

class QWidget;

namespace orven::graph {

/// Asks for the file, its format and its size (starting on the picture saved last, kept in
/// [Directories] Picture, and on `shown`, the plot's size on the screen) and writes it whole.
/// A failed write shows "Cannot write the file …" and leaves an old file as it was.
void savePicture(QWidget *owner, const std::string &settingsPath, const PlotScene &scene,
                 QSize shown);

/// Puts the plot on the clipboard as an image of `shown` logical pixels at `ratio`.
void copyPicture(const PlotScene &scene, QSize shown, qreal ratio);

} // namespace orven::graph
