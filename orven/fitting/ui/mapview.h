// The χ² map control (320): the map's picture inside a one-pixel sunken frame, the control
// (nx + 2) × (ny + 2) pixels. While a map is computed its pixels are painted into the picture as
// they come and shown at the next repaint; the finished map replaces the picture whole.
#pragma once

#include "fitting/chi2map.h"

#include <QImage>
#include <QWidget>

namespace orven::fittingui {

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget *parent);

    /// Sizes the control for `nx` × `ny` pixels and shows them white.
    void setPixels(int nx, int ny);
    /// Shows the finished map of `mode` (white when that map is not ready).
    void showMap(Chi2Map &map, MapMode mode);
    /// A pixel of a running computation; seen at the next repaint.
    void paintComputed(int column, int row, int shade);

    const QImage &picture() const { return m_picture; }

signals:
    /// The mouse is over map pixel (p, q) of the control (1-based, the frame excluded).
    void pointed(int p, int q);
    /// The mouse left the map or moved onto its frame.
    void left();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;

private:
    QImage m_picture;
};

} // namespace orven::fittingui
