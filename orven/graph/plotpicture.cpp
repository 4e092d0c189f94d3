/*
 * Paints a plot in a fixed order: room is reserved for titles and labels, the axis module draws
 * the axes and settles the plot rectangle, and the titles, curves and legend are then placed by
 * that rectangle. The resulting PlotFrame carries the mapping to whoever needs pixels or data
 * later, including paintFlashRows, which draws over a plot already painted. Which spectra take
 * part is decided by PlotContent, and which of their curves by plotRowsOf.
 */
#include "plotpicture.h"

#include "axistitles.h"
#include "plotlegend.h"
#include "rowpainter.h"

#include "shell/libraries.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace orven::graph {
namespace {

constexpr int16_t RightAxisFlag = 1, LeftAxisFlag = 2;
constexpr uint32_t FontRecordFlags = 0x141;
constexpr int TitleGap = 2; // between a title and the window's edge or the labels

// Red is the low byte, the reverse of QRgb, so the value cannot be given to QColor directly:
// 0x0000FF is pure red here.
QColor colourOfValue(uint32_t v) {
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Zeroed first, so fields not set below, pointers included, start as zero.
CHOOSEFONT fontRecord(uint32_t colour) {
    CHOOSEFONT record;
    std::memset(&record, 0, sizeof record);
    record.structSize = sizeof(CHOOSEFONT);
    record.flags = FontRecordFlags;
    record.rgbColors = colour;
    return record;
}

// Holds a coordinate to what a Rect16 can carry. In a window 20 pixels wide a right inset of 22
// would give -2, which becomes 0.
int16_t edge(int v) {
    return static_cast<int16_t>(std::clamp<int>(v, 0, INT16_MAX));
}

// The room around the axes: the titles, half a label line above the top label, and half the
// widest X label beside the first and the last X tick.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Insets insetsFor(const QFontMetrics &metrics, const AxisTitles &titles, const PlotLimits &l) {
    const int titleBand = metrics.height() + TitleGap;
    // Half the widest label, rounded up, plus one pixel: six characters of 7 pixels give (42 + 1)
    // / 2 + 1 = 22. A label centred on the first or last tick hangs over by that much, so a side
    // without a title still needs it.
    const int halfLabel =
        (xLabelChars(l.xmin, l.xmax) * metrics.horizontalAdvance(QLatin1Char('0')) + 1) / 2 + 1;
    Insets in;
    in.left = std::max(titles.left.empty() ? 0 : titleBand, halfLabel);
    in.right = std::max(titles.right.empty() ? 0 : titleBand, halfLabel);
    in.top = metrics.height() / 2 + 1;
    // Reserved without a test, unlike the side bands, as the X title is drawn unconditionally.
    in.bottom = titleBand;
    return in;
}

void paintTitles(QPainter &painter, const QRect &client, const Rect16 &plot,
                 const AxisTitles &titles, const QFont &font, QColor colour) {
    const QFontMetrics metrics(font, painter.device());
    const int band = metrics.height();
    const int middle = (plot.top + plot.bottom) / 2;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(plot.left, client.bottom() - band, plot.right - plot.left, band),
                     Qt::AlignHCenter | Qt::AlignBottom, QString::fromUtf8(titles.x.c_str()));
    const int length = plot.bottom - plot.top;
    // Moves the origin to the window's edge at the plot's middle and turns the axes there, so the
    // text rectangle is laid out along the plot's height and centred on it. The inner save and
    // restore keep one title's rotation from reaching the next.
    auto vertical = [&](const std::string &title, int x, qreal angle) {
        if (title.empty())
            return;
        painter.save();
        painter.translate(x, middle);
        painter.rotate(angle);
        painter.drawText(
            QRect(-length / 2, 0, length, band), Qt::AlignHCenter | Qt::AlignTop,
            metrics.elidedText(QString::fromUtf8(title.c_str()), Qt::ElideRight, length));
        painter.restore();
    };
    // Read bottom to top on the left and top to bottom on the right, the letters' feet towards
    // the plot.
    vertical(titles.left, client.left() + TitleGap / 2, -90);
    // client.right() is the last column inside the window; adding 1 gives the true edge to measure
    // the gap from.
    vertical(titles.right, client.right() + 1 - TitleGap / 2, 90);
    painter.restore();
}

} // namespace

std::vector<const Spectrum *> PlotContent::others() const {
    std::vector<const Spectrum *> list;
    if (onlyCurrent || !spectra)
        return list;
    for (int i = 0; i < spectra->count(); ++i)
        if (&spectra->at(i) != current)
            list.push_back(&spectra->at(i));
    return list;
}

std::vector<const Spectrum *> PlotContent::shown() const {
    // Without a list the current spectrum stands alone, and without that either the result is
    // empty.
    if (onlyCurrent || !spectra)
        return current ? std::vector<const Spectrum *>{current} : std::vector<const Spectrum *>{};
    std::vector<const Spectrum *> list;
    for (int i = 0; i < spectra->count(); ++i)
        list.push_back(&spectra->at(i));
    return list;
}

AxisSettings graphAxisSettings(uint32_t labelColour) {
    AxisSettings axes;
    std::memset(&axes, 0, sizeof axes);
    axes.XStep = axes.YStep = 1;
    axes.XFixed = axes.YFixed = 1;
    axes.XFont = axes.YFont = fontRecord(labelColour);
    return axes;
}

bool needsRightAxis(const PlotContent &content) {
    const std::vector<const Spectrum *> shown = content.shown();
    return std::any_of(shown.begin(), shown.end(),
                       [](const Spectrum *s) { return showsRightAxisCurve(*s); });
}

PaintedPlot paintPlot(QPainter &painter, QWidget &window, const PlotContent &content,
                      const PlotLimits &limits, const PlotAppearance &appearance,
                      AxisSettings &axes) {
    PaintedPlot painted;
    const QRect client = window.rect();
    // All three functions are needed: AXES draws the frame, and the other two convert points on
    // it.
    if (!Lib().AXES || !Lib().DATA2CLIENT || !Lib().CLIENT2DATA || !content.current) {
        painter.fillRect(client, appearance.outFrame);
        return painted;
    }
    const std::vector<const Spectrum *> shown = content.shown();
    const bool right = needsRightAxis(content);
    const bool left = std::any_of(shown.begin(), shown.end(),
                                  [](const Spectrum *s) { return showsLeftAxisCurve(*s); });
    const AxisTitles titles = axisTitlesOf(shown, right);
    const Insets in =
        insetsFor(QFontMetrics(appearance.axisFont, painter.device()), titles, limits);

    PlotFrame &frame = painted.frame;
    frame.limits = limits;
    frame.rightAxis = right;
    // This is the room offered to the axis module. It goes to AXES by pointer and is read again
    // afterwards, so nothing may be placed by it before that call.
    frame.plot = Rect16{edge(in.left), edge(in.top), edge(client.width() - in.right),
                        edge(client.height() - in.bottom)};
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    QFont font = appearance.axisFont;
    Lib().AXES(static_cast<int16_t>((left ? LeftAxisFlag : 0) + (right ? RightAxisFlag : 0)),
               &painter, &font, &font, &window, &appearance.outFrame, &appearance.inFrame,
               appearance.tickColour, &axes, &frame.plot, limits.xmin, limits.xmax, limits.lymin,
               limits.lymax, limits.rymin, limits.rymax);
    // Must be set before any rows are painted, since pixelOf returns (0, 0) until then.
    frame.mapped = true;
    paintTitles(painter, client, frame.plot, titles, font, colourOfValue(appearance.labelColour));

    // Keeps curves that leave the limits off the frame lines, labels and titles.
    painter.setClipRect(frame.curveArea());
    for (const Spectrum *s : content.others())
        paintRows(painter, frame, *s, plotRowsOf(*s, content.rows));
    paintRows(painter, frame, *content.current, plotRowsOf(*content.current, content.rows));
    // Painted after the curves so that its filled box covers them.
    if (content.legend)
        painted.legend =
            paintLegend(painter, frame.curveArea(), legendEntries(shown), font, appearance.inFrame);
    painter.restore();
    return painted;
}

void paintFlashRows(QPainter &painter, const PlotFrame &frame, const PlotContent &content) {
    if (!content.current || !frame.mapped)
        return;
    painter.save();
    painter.setClipRect(frame.curveArea());
    // The rows are built anew from the spectrum's present settings and then filtered, so a curve
    // that has been hidden does not flash.
    paintRows(painter, frame, *content.current,
              flashingRows(plotRowsOf(*content.current, content.rows)));
    painter.restore();
}

} // namespace orven::graph
