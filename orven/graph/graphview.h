// The plot of the spectra's processed curves: axes from the axis module, each visible curve in
// its style. The plot is rendered once into a picture at the widget's device-pixel ratio and
// rendered again only when the data, the size or the ratio changes; rubber bands and drags are
// an overlay painted over the picture. The full graph window with zooming and mouse editing
// grows from this view.
#pragma once

#include "plotframe.h"
#include "spectra/spectrum.h"

#include <QImage>
#include <QWidget>

#include <functional>

class GraphView : public QWidget {
public:
    explicit GraphView(QWidget *parent = nullptr);

    using QWidget::show;
    /// The spectra to draw and the current one; `onlyCurrent` draws the current spectrum alone.
    void show(const orven::SpectrumList *spectra, const orven::Spectrum *current, bool onlyCurrent);
    /// The shown data changed: the picture is rendered again at the next paint.
    void invalidate();

    /// Painted over the picture at every paint, in the widget's logical pixels; an empty
    /// function removes it. Changing the overlay never renders the plot again.
    using Overlay = std::function<void(QPainter &)>;
    void setOverlay(Overlay overlay);

    /// The frame of the picture on the screen (its plot rectangle and limits).
    const orven::graph::PlotFrame &frame() const { return m_frame; }
    /// The pixel of a finite data point, and the data under a pixel, in the picture shown.
    QPoint pixelOf(double x, double y, orven::AxisSide side = orven::AxisSide::Left) const;
    QPointF dataAt(QPoint pixel, orven::AxisSide side = orven::AxisSide::Left) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *event) override;

private:
    /// The picture's size in device pixels at `ratio`.
    QSize pictureSize(qreal ratio) const;
    void render(qreal ratio);

    const orven::SpectrumList *m_spectra = nullptr;
    const orven::Spectrum *m_current = nullptr;
    bool m_onlyCurrent = false;

    QImage m_picture;
    bool m_stale = true;
    orven::graph::PlotFrame m_frame;
    Overlay m_overlay;
};
