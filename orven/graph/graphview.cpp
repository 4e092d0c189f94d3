#include "graphview.h"

#include "shell/libraries.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Limits {
    double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin;
    double ymin = xmin, ymax = -xmin;
    bool valid() const { return xmin < xmax && ymin <= ymax; }
};

// The points of a spectrum's processed mu over its work range.
template <class Visit> void forEachPoint(const orven::Spectrum &s, Visit visit) {
    if (!s.Mu || !s.Energy)
        return;
    int first = std::max<int>(0, s.Params.WorkFirst);
    int last = std::min<int>(orven::MaxPointIndex, s.Params.WorkLast);
    for (int i = first; i <= last; ++i) {
        double x = (*s.Energy)[static_cast<size_t>(i)], y = (*s.Mu)[static_cast<size_t>(i)];
        if (std::isfinite(x) && std::isfinite(y))
            visit(x, y);
    }
}

} // namespace

GraphView::GraphView(QWidget *parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphView::show(const orven::SpectrumList *spectra, const orven::Spectrum *current,
                     bool onlyCurrent) {
    m_spectra = spectra;
    m_current = current;
    m_onlyCurrent = onlyCurrent;
    update();
}

void GraphView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const orven::EntryTable &lib = orven::Lib();
    std::vector<const orven::Spectrum *> drawn;
    if (m_spectra)
        for (int i = 0; i < m_spectra->count(); ++i) {
            const orven::Spectrum &s = m_spectra->at(i);
            if (s.Params.vis_mu && (!m_onlyCurrent || &s == m_current))
                drawn.push_back(&s);
        }
    Limits lim;
    for (const orven::Spectrum *s : drawn)
        forEachPoint(*s, [&](double x, double y) {
            lim.xmin = std::min(lim.xmin, x);
            lim.xmax = std::max(lim.xmax, x);
            lim.ymin = std::min(lim.ymin, y);
            lim.ymax = std::max(lim.ymax, y);
        });
    if (!lib.AXES || !lib.DATA2CLIENT || !lim.valid()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    if (lim.ymin == lim.ymax) {
        lim.ymin -= 0.5;
        lim.ymax += 0.5;
    }
    double margin = 0.05 * (lim.ymax - lim.ymin);
    lim.ymin -= margin;
    lim.ymax += margin;

    AxisSettings axes{};
    axes.XStep = axes.YStep = 1;
    axes.XMinor = axes.YMinor = 3;
    axes.XFixed = 1;
    axes.YFixed = 1;
    Rect16 plot{0, 0, static_cast<int16_t>(width()), static_cast<int16_t>(height())};
    QBrush surround = palette().window();
    QBrush background(Qt::black);
    QFont font = this->font();
    lib.AXES(2, &painter, &font, &font, this, &surround, &background, 0x000000, &axes, &plot,
             lim.xmin, lim.xmax, lim.ymin, lim.ymax, lim.ymin, lim.ymax);

    painter.setClipRect(QRect(QPoint(plot.left, plot.top), QPoint(plot.right, plot.bottom)));
    for (const orven::Spectrum *s : drawn) {
        const orven::LineSpec &style = s->Params.style(orven::Style::Mu);
        QPen pen(QColor(style.red, style.green, style.blue));
        pen.setWidth(std::max<int>(1, style.width));
        pen.setStyle(style.style == 1 ? Qt::DotLine : Qt::SolidLine);
        if (s != m_current)
            pen.setColor(pen.color().darker(160));
        painter.setPen(pen);
        QPolygon line;
        forEachPoint(*s, [&](double x, double y) {
            Point16 p;
            lib.DATA2CLIENT(x, y, &p, &plot, lim.xmin, lim.xmax, lim.ymin, lim.ymax);
            line << QPoint(p.x, p.y);
        });
        painter.drawPolyline(line);
    }
}
