#include "plotexport.h"

#include "clippedsvg.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orven::graph {
namespace {

// Pixel-sized fonts keep their size at any resolution; this one makes an SVG pixel a CSS pixel.
constexpr int PictureDotsPerInch = 96;

QSize heldSize(QSize size) {
    return size.expandedTo(QSize(1, 1)).boundedTo(QSize(MaxPictureSide, MaxPictureSide));
}

// The axis module holds pixel positions within the screen's width, so a picture wider or taller
// than that is laid out at a whole fraction of its size and painted magnified.
int magnification(QSize size) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int reach = std::max(1, screen ? screen->geometry().width() : MaxPictureSide);
    const int side = std::max(size.width(), size.height());
    return (side + reach - 1) / reach;
}

QSize layoutSize(QSize size, int magnified) {
    return {(size.width() + magnified - 1) / magnified,
            (size.height() + magnified - 1) / magnified};
}

// The plot lays itself out in a window's rectangle; a window that is never shown gives it the
// picture's.
void paintScene(QPainter &painter, const PlotScene &scene, QSize size) {
    QWidget canvas;
    canvas.resize(size);
    // The axis module keeps the steps it finds; a fresh record finds them as the graph did.
    AxisSettings axes = graphAxisSettings(scene.appearance.labelColour);
    paintPlot(painter, canvas, scene.content, scene.limits, scene.appearance, axes);
}

} // namespace

QImage plotImage(const PlotScene &scene, QSize size, qreal ratio) {
    size = heldSize(size);
    ratio = std::clamp<qreal>(ratio, 1, 4);
    const int magnified = magnification(size);
    QImage image(static_cast<int>(std::ceil(size.width() * ratio)),
                 static_cast<int>(std::ceil(size.height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio * magnified);
    image.fill(scene.appearance.outFrame.color());
    QPainter painter(&image);
    paintScene(painter, scene, layoutSize(size, magnified));
    return image;
}

QByteArray plotSvg(const PlotScene &scene, QSize size) {
    size = heldSize(size);
    const int magnified = magnification(size);
    return clippedSvg(size, PictureDotsPerInch, QStringLiteral("Graph of the spectra"),
                      [&](QPainter &painter) {
                          painter.scale(magnified, magnified);
                          paintScene(painter, scene, layoutSize(size, magnified));
                      });
}

QByteArray pictureBytes(const PlotScene &scene, QSize size, PictureFormat format) {
    if (format == PictureFormat::Svg)
        return plotSvg(scene, size);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!plotImage(scene, size).save(&buffer, "PNG"))
        return {};
    return bytes;
}

platform::WriteResult writePicture(const std::string &path, const PlotScene &scene, QSize size,
                                   PictureFormat format) {
    const QByteArray bytes = pictureBytes(scene, size, format);
    if (bytes.isEmpty())
        return {false, "the picture could not be made"};
    return platform::WriteFileAtomically(
        path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace orven::graph
