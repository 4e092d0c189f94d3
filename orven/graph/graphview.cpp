/*
 * Shows the plot from a cached picture, so that overlays and the end of a flash cost no new
 * rendering. Setters store what to draw, redraw marks the picture stale, and the next paint event
 * renders it. Rendering also yields the frame and the legend rectangle, which the pixel
 * conversions and the flash image depend on. The flash is a second image laid over the picture
 * until a single-shot timer removes it.
 */
#include "graphview.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

GraphView::GraphView(QWidget *parent)
    : QWidget(parent), m_axes(orven::graph::graphAxisSettings(0)) {
    setMinimumSize(200, 150);
    // Qt then does not erase the background before a paint; the picture has no transparency and
    // covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("graph of the spectra"));
    m_flashEnd.setSingleShot(true);
    m_flashEnd.setInterval(FlashMilliseconds);
    connect(&m_flashEnd, &QTimer::timeout, this, &GraphView::endFlash);
}

void GraphView::setAppearance(const orven::graph::PlotAppearance &appearance) {
    m_appearance = appearance;
    m_axes = orven::graph::graphAxisSettings(appearance.labelColour);
    redraw(false);
}

// Asks for no paint by itself; a redraw has to follow for the new content to show.
void GraphView::setContent(const orven::graph::PlotContent &content) {
    m_content = content;
}

void GraphView::redraw(bool flash) {
    m_stale = true;
    m_flashing = flash;
    // Starting a running timer begins its interval again, so a second redraw within it prolongs
    // the flash.
    if (flash)
        m_flashEnd.start();
    else
        m_flashEnd.stop();
    update();
}

void GraphView::endFlash() {
    m_flashing = false;
    m_flash = QImage();
    update();
}

void GraphView::setOverlay(Overlay overlay) {
    m_overlay = std::move(overlay);
    update();
}

QPoint GraphView::pixelOf(double x, double y, orven::AxisSide side) const {
    return m_frame.pixelOf(x, y, side);
}

QPointF GraphView::dataAt(QPoint pixel, orven::AxisSide side) const {
    return m_frame.dataAt(pixel, side);
}

void GraphView::paintEvent(QPaintEvent *) {
    const qreal ratio = devicePixelRatio();
    // This image serves for its size alone, so that the comparison uses the same rounding as the
    // rendering.
    const QSize size = newImage(ratio, QImage::Format_RGB32).size();
    // The picture comes before the flash, because render sets the frame and legend that
    // renderFlash uses and drops the old flash image.
    if (m_stale || m_picture.size() != size || m_picture.devicePixelRatio() != ratio)
        render(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
    if (m_flashing) {
        if (m_flash.size() != size || m_flash.devicePixelRatio() != ratio)
            renderFlash(ratio);
        painter.drawImage(QPoint(0, 0), m_flash);
    }
    if (m_overlay)
        m_overlay(painter);
}

void GraphView::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        redraw(false);
    QWidget::changeEvent(event);
}

QImage GraphView::newImage(qreal ratio, QImage::Format format) const {
    // Rounded up so that no edge stays uncovered: 201 pixels at a ratio of 1.25 are 251.25, hence
    // 252.
    QImage image(static_cast<int>(std::ceil(width() * ratio)),
                 static_cast<int>(std::ceil(height() * ratio)), format);
    image.setDevicePixelRatio(ratio);
    // Text in the picture has the size it has on the widget.
    image.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    // Dots per inch become dots per metre: 96 / 0.0254 gives 3780.
    image.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    return image;
}

void GraphView::render(qreal ratio) {
    QImage picture = newImage(ratio, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is moved away.
        QPainter painter(&picture);
        const orven::graph::PaintedPlot painted =
            orven::graph::paintPlot(painter, *this, m_content, m_limits, m_appearance, m_axes);
        m_frame = painted.frame;
        m_legend = painted.legend;
    }
    m_picture = std::move(picture);
    m_flash = QImage();
    m_stale = false;
}

void GraphView::renderFlash(qreal ratio) {
    // The curves are painted in their own colours and then complemented, so that every part
    // of them (lines, dots, knot markers) flashes in the complement of its colour.
    QImage flash = newImage(ratio, QImage::Format_ARGB32);
    flash.fill(Qt::transparent);
    {
        QPainter painter(&flash);
        orven::graph::paintFlashRows(painter, m_frame, m_content);
        // The legend stays readable above the flash.
        if (!m_legend.isEmpty()) {
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(m_legend, Qt::transparent);
        }
    }
    // Inverting RGB leaves alpha alone: red turns cyan while the empty ground stays transparent.
    flash.invertPixels(QImage::InvertRgb);
    m_flash = std::move(flash);
}
