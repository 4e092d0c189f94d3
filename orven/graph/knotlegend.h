// The knot legend of the base-line group (identifier 275): the markers of a glued and of a free
// knot as the graph draws them for the base line's width.
#pragma once

#include <QLabel>

namespace orven::graph {

class KnotLegend : public QLabel {
    Q_OBJECT
public:
    explicit KnotLegend(QWidget *parent = nullptr);

    /// The width of the base line's style (drawn widths are held as the graph holds them).
    void setBaseLineWidth(int width);
    int baseLineWidth() const { return m_width; }

    /// The centres of the glued (red) and the free (green) marker.
    QPoint gluedCentre() const;
    QPoint freeCentre() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int markerSide() const { return m_width + 4; }
    int textLeft() const;

    int m_width = 1;
};

} // namespace orven::graph
