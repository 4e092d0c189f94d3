// Pictures of the plot as the graph shows it (curves, axes, titles, the legend when it is shown,
// knot and region markers) at any size: an image for the clipboard and for PNG files, and an SVG
// document in which every curve is one path.
#pragma once

#include "plotpicture.h"

#include "platform/files.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <string>

namespace orven::graph {

/// Everything a picture of the plot is made from.
struct PlotScene {
    PlotContent content;
    PlotLimits limits;
    PlotAppearance appearance;
};

enum class PictureFormat { Png, Svg };

/// The most pixels a picture has in either direction.
constexpr int MaxPictureSide = 8000;

/// The plot laid out for `size` logical pixels, rendered at `ratio` device pixels to one.
QImage plotImage(const PlotScene &scene, QSize size, qreal ratio = 1);
/// The plot laid out for `size` pixels as an SVG document.
QByteArray plotSvg(const PlotScene &scene, QSize size);
/// The bytes of a picture file of the plot; empty when it could not be made.
QByteArray pictureBytes(const PlotScene &scene, QSize size, PictureFormat format);

/// Writes the picture file at `path` whole: a failure leaves an old file as it was.
platform::WriteResult writePicture(const std::string &path, const PlotScene &scene, QSize size,
                                   PictureFormat format);

} // namespace orven::graph
