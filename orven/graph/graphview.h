// The plot of the spectra's processed curves, the client area of the graph window. The plot is
// rendered once into a picture at the widget's device-pixel ratio and rendered again only when
// it is redrawn or the size or the ratio changes. Over the picture lie, in this order, the
// flash of the current spectrum (its curves in complementary colours for a moment after each
// redraw that asks for it) and an overlay for rubber bands and drags.
#pragma once

#include "plotpicture.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

class GraphView : public QWidget {
    Q_OBJECT
public:
    /// How long the current spectrum shows in complementary colours.
    static constexpr int FlashMilliseconds = 70;

    explicit GraphView(QWidget *parent = nullptr);

    void setAppearance(const orven::graph::PlotAppearance &appearance);
    /// What to draw from the next rendering on; the pointers must stay valid until the content
    /// is replaced.
    void setContent(const orven::graph::PlotContent &content);
    void setLimits(const orven::graph::PlotLimits &limits) { m_limits = limits; }
    const orven::graph::PlotLimits &limits() const { return m_limits; }

    /// The picture is rendered again at the next paint. With `flash` the current spectrum's
    /// curves first show in complementary colours for FlashMilliseconds.
    void redraw(bool flash);
    bool flashing() const { return m_flashing; }

    /// Painted over the picture at every paint, in the widget's logical pixels; an empty
    /// function removes it. Changing the overlay never renders the plot again.
    using Overlay = std::function<void(QPainter &)>;
    void setOverlay(Overlay overlay);

    /// The frame of the picture on the screen (its plot rectangle, limits and axes).
    const orven::graph::PlotFrame &frame() const { return m_frame; }
    /// The pixel of a finite data point, and the data under a pixel, in the picture shown.
    QPoint pixelOf(double x, double y, orven::AxisSide side = orven::AxisSide::Left) const;
    QPointF dataAt(QPoint pixel, orven::AxisSide side = orven::AxisSide::Left) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *event) override;

private:
    /// An image of the widget's size in device pixels at `ratio`, transparent or not.
    QImage newImage(qreal ratio, QImage::Format format) const;
    void render(qreal ratio);
    void renderFlash(qreal ratio);
    void endFlash();

    orven::graph::PlotContent m_content;
    orven::graph::PlotLimits m_limits;
    orven::graph::PlotAppearance m_appearance;
    AxisSettings m_axes;

    QImage m_picture;
    QImage m_flash; ///< the flashing curves, complemented, on a transparent ground
    bool m_stale = true;
    bool m_flashing = false;
    QTimer m_flashEnd;
    orven::graph::PlotFrame m_frame;
    QRect m_legend;
    Overlay m_overlay;
};
