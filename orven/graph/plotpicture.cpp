#include "plotpicture.h"

#include "curvestyle.h"
#include "fullview.h"
#include "shell/libraries.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace orven::graph {
namespace {

// Spectra other than the current one are drawn darker, so that the current one stands out.
LineSpec backgroundStyle(LineSpec spec) {
    QColor darker = colourOf(spec).darker(160);
    spec.red = static_cast<uint8_t>(darker.red());
    spec.green = static_cast<uint8_t>(darker.green());
    spec.blue = static_cast<uint8_t>(darker.blue());
    return spec;
}

void drawSpectrum(QPainter &painter, const PlotFrame &frame, const Spectrum &s, bool current) {
    if (!s.Mu || !s.Energy)
        return;
    const LineSpec &style = s.Params.style(Style::Mu);
    drawCurve(
        painter,
        frame.pixelsOf(*s.Energy, *s.Mu, s.Params.WorkFirst, s.Params.WorkLast, AxisSide::Left),
        current ? style : backgroundStyle(style));
}

PlotFrame drawAxes(QPainter &painter, QWidget &window, const PlotLimits &limits) {
    AxisSettings axes{};
    axes.XStep = axes.YStep = 1;
    axes.XMinor = axes.YMinor = 3;
    axes.XFixed = 1;
    axes.YFixed = 1;
    PlotFrame frame;
    frame.limits = limits;
    auto edge = [](int v) { return static_cast<int16_t>(std::min<int>(v, INT16_MAX)); };
    frame.plot = Rect16{0, 0, edge(window.width()), edge(window.height())};
    QBrush surround = window.palette().window();
    QBrush background(Qt::black);
    QFont font = window.font();
    Lib().AXES(2, &painter, &font, &font, &window, &surround, &background, 0x000000, &axes,
               &frame.plot, limits.xmin, limits.xmax, limits.lymin, limits.lymax, limits.rymin,
               limits.rymax);
    frame.mapped = true;
    return frame;
}

} // namespace

PlotFrame paintPlot(QPainter &painter, QWidget &window, const PlotContent &content) {
    std::optional<PlotLimits> limits = fullViewLimits(content.shown);
    if (!Lib().AXES || !Lib().DATA2CLIENT || !Lib().CLIENT2DATA || !limits) {
        painter.fillRect(window.rect(), window.palette().window());
        return {};
    }
    PlotFrame frame = drawAxes(painter, window, *limits);
    painter.save();
    painter.setClipRect(frame.curveArea());
    for (const Spectrum *s : content.shown)
        if (s != content.current)
            drawSpectrum(painter, frame, *s, false);
    for (const Spectrum *s : content.shown)
        if (s == content.current)
            drawSpectrum(painter, frame, *s, true);
    painter.restore();
    return frame;
}

} // namespace orven::graph
