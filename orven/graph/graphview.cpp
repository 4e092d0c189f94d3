#include "graphview.h"

#include "plotpicture.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

GraphView::GraphView(QWidget *parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphView::show(const orven::SpectrumList *spectra, const orven::Spectrum *current,
                     bool onlyCurrent) {
    m_spectra = spectra;
    m_current = current;
    m_onlyCurrent = onlyCurrent;
    invalidate();
}

void GraphView::invalidate() {
    m_stale = true;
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
    if (m_stale || m_picture.size() != pictureSize(ratio) || m_picture.devicePixelRatio() != ratio)
        render(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
    if (m_overlay)
        m_overlay(painter);
}

void GraphView::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        invalidate();
    QWidget::changeEvent(event);
}

QSize GraphView::pictureSize(qreal ratio) const {
    return {static_cast<int>(std::ceil(width() * ratio)),
            static_cast<int>(std::ceil(height() * ratio))};
}

void GraphView::render(qreal ratio) {
    orven::graph::PlotContent content;
    content.current = m_current;
    if (m_spectra)
        for (int i = 0; i < m_spectra->count(); ++i) {
            const orven::Spectrum &s = m_spectra->at(i);
            if (s.Params.vis_mu && (!m_onlyCurrent || &s == m_current))
                content.shown.push_back(&s);
        }
    QImage picture(pictureSize(ratio), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    // Text in the picture has the size it has on the widget.
    picture.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    picture.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    {
        QPainter painter(&picture);
        m_frame = orven::graph::paintPlot(painter, *this, content);
    }
    m_picture = std::move(picture);
    m_stale = false;
}
