// The exports of axisdraw.so. The arithmetic lives in scale.cpp and the number texts in
// numtext.cpp; this file paints what they decide and converts the C interface.
#include "axisdraw.h"

#include "axisdraw/numtext.h"
#include "scale.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <cstring>
#include <limits>

namespace {

using namespace axisdraw;

/// A 32-bit colour value: red in the low byte, then green, then blue.
QColor FromColourValue(uint32_t value) {
    // The top byte is ignored; 0x000000FF is pure red.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

/// The pixel positions of DATA2CLIENT are held within the screen's width.
int ScreenWidth() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the limit is 32767, the largest value a Point16 coordinate can hold.
    return screen ? screen->geometry().width() : std::numeric_limits<int16_t>::max();
}

FontInfo Measure(const QFont &font, QPaintDevice *device) {
    // Measured for the paint device, so that the sizes suit its resolution and not the screen's.
    QFontMetrics metrics(font, device);
    return {metrics.averageCharWidth(), static_cast<int>(font.weight()), metrics.height()};
}

/// A rectangle given by its edges, right and bottom excluded.
QRect FromEdges(int left, int top, int right, int bottom) {
    // Edges 10 and 50 give a width of 40, covering pixels 10 to 49.
    return QRect(left, top, right - left, bottom - top);
}

/// A horizontal or vertical line from `from` up to, not including, `to`.
void Segment(QPainter &painter, QPoint from, QPoint to) {
    if (from == to)
        return;
    // drawLine paints both of its ends, so the end is pulled back one pixel towards `from`: 0 to
    // 10 paints 0 to 9, and 10 to 0 paints 10 to 1.
    QPoint last(to.x() - (to.x() > from.x()) + (to.x() < from.x()),
                to.y() - (to.y() > from.y()) + (to.y() < from.y()));
    if (last == from)
        painter.drawPoint(from);
    else
        painter.drawLine(from, last);
}

/// The sunken 3-D border around the plot rectangle.
void DrawBorder(QPainter &painter, const Rect16 &r) {
    // The lines run just outside the plot, apart from the bottom and right ones at B and R, which
    // the rectangle's excluded edges leave free. The order matters: the white bottom line comes
    // last and repaints the grey pixel at (R, B + 1).
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    painter.setPen(QPen(QColor(192, 192, 192), 1));
    Segment(painter, {L, B}, {R, B});
    Segment(painter, {R, B + 1}, {R, T - 1});
    painter.setPen(QPen(QColor(127, 127, 127), 1));
    Segment(painter, {R, T - 1}, {L - 1, T - 1});
    Segment(painter, {L - 1, T - 1}, {L - 1, B});
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    Segment(painter, {L - 1, B + 1}, {R + 1, B + 1});
    Segment(painter, {R + 1, B + 1}, {R + 1, T - 2});
}

/// Saves the painter's state and restores it however the drawing ends.
class SavedState {
public:
    explicit SavedState(QPainter &painter) : m_painter(painter) { m_painter.save(); }
    ~SavedState() { m_painter.restore(); }
    SavedState(const SavedState &) = delete;
    SavedState &operator=(const SavedState &) = delete;

private:
    // Held by reference, so the painter must outlive this object.
    QPainter &m_painter;
};

/// What the tick drawing of one AXES call shares.
struct TickStyle {
    QPen tickPen;
    QPen textPen;
    QFont font;
    // The same measurement of `font` that the plan was made from.
    FontInfo metrics;
};

/// The ticks and labels of one Y axis. Its ticks reach into the plot from the frame's edge
/// at x = `edge` (the left edge, or the right one when `rightSide`); the labels sit in
/// `labelLeft` … `labelRight`.
void DrawYAxis(QPainter &painter, const TickStyle &style, const Mapping &map, const AxisPlan &axis,
               bool fixed, int minorCode, int edge, bool rightSide, int labelLeft, int labelRight,
               Qt::Alignment align) {
    auto drawTick = [&](int y, int length) {
        // Segment leaves out its far end, so a right-hand tick of 4 covers edge − 4 to edge − 1
        // and a left-hand one edge to edge + 3.
        int from = rightSide ? edge - length : edge;
        Segment(painter, {from, y}, {from + length, y});
    };
    const int halfHeight = style.metrics.height / 2;
    painter.setFont(style.font);
    for (const Tick &tick : YTicks(map, axis.origin, axis.step, -1)) {
        // Both pens are set for every tick, because the tick line and its label alternate within
        // the loop.
        painter.setPen(style.tickPen);
        drawTick(tick.pixel, 4);
        painter.setPen(style.textPen);
        // The label's box is centred on the tick: a height of 15 gives 7 pixels above and 7 below.
        painter.drawText(
            FromEdges(labelLeft, tick.pixel - halfHeight, labelRight, tick.pixel + halfHeight),
            align | Qt::AlignTop, QString::fromLatin1(YLabel(tick.value, axis.step, fixed)));
    }
    int intervals = MinorIntervals(minorCode);
    if (intervals == 0)
        return;
    painter.setPen(style.tickPen);
    // A step of 10 with 5 intervals puts a minor tick every 2. One that falls on a main tick
    // changes nothing, being shorter and in the same pen.
    for (const Tick &tick : YTicks(map, axis.origin, axis.step / intervals, -10))
        drawTick(tick.pixel, 2);
}

// Draws the X ticks upwards from the bottom edge, 4 pixels for main and 2 for minor ones, with the
// labels below the frame.
void DrawXAxis(QPainter &painter, const TickStyle &style, const Mapping &map, const AxisPlan &axis,
               bool fixed, int minorCode) {
    const int B = map.plot.bottom;
    painter.setFont(style.font);
    for (const Tick &tick : XTicks(map, axis.origin, axis.step, -1)) {
        painter.setPen(style.tickPen);
        Segment(painter, {tick.pixel, B - 1}, {tick.pixel, B - 5});
        XLabelText label = XLabel(tick.value, axis.step, fixed);
        // Half the box in average character widths, with one to spare: 5 characters give 5 / 2 + 1
        // = 3 on each side. The full text sets the width, even though only its first `shown`
        // characters are drawn.
        int halfWidth =
            (static_cast<int>(label.text.size()) / 2 + 1) * style.metrics.averageCharWidth;
        painter.setPen(style.textPen);
        painter.drawText(FromEdges(tick.pixel - halfWidth, B + 2, tick.pixel + halfWidth,
                                   B + style.metrics.height),
                         Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromLatin1(label.text.data(), label.shown));
    }
    int intervals = MinorIntervals(minorCode);
    if (intervals == 0)
        return;
    painter.setPen(style.tickPen);
    for (const Tick &tick : XTicks(map, axis.origin, axis.step / intervals, -10))
        Segment(painter, {tick.pixel, B - 1}, {tick.pixel, B - 3});
}

// Measures the fonts, lets PlanAxes settle rectangle and steps, writes these back to the caller,
// then paints from the background forwards: fills, frame, border, ticks and labels. Planning must
// come first, since everything painted depends on the rectangle it returns.
void DrawAxes(int16_t flags, QPainter &painter, const QFont &xFont, const QFont &yFont,
              QWidget *window, const QBrush *surround, const QBrush *plotBrush, uint32_t tickColour,
              AxisSettings &settings, Rect16 &plotRect, double xmin, double xmax, double lymin,
              double lymax, double rymin, double rymax) {
    QPaintDevice *device = painter.device();
    AxesRequest request;
    request.flags = flags;
    request.xStep = settings.XStep;
    request.yStep = settings.YStep;
    request.yFixed = settings.YFixed != 0;
    request.xmin = xmin;
    request.xmax = xmax;
    request.lymin = lymin;
    request.lymax = lymax;
    request.rymin = rymin;
    request.rymax = rymax;
    request.yFont = Measure(yFont, device);
    request.xFont = Measure(xFont, device);

    AxesPlan plan = PlanAxes(request, plotRect);
    // Steps are written back only where the plan asks for it; the one YStep field takes the left
    // axis's step. The drawing below uses the plan's own steps, not the stored floats.
    if (plan.storeX)
        settings.XStep = static_cast<float>(plan.x.step);
    if (plan.storeY)
        settings.YStep = static_cast<float>(plan.left.step);
    // The caller gets back the rectangle actually used, which it needs for later DATA2CLIENT and
    // CLIENT2DATA calls to match the picture.
    plotRect = plan.plot;
    const Rect16 r = plan.plot;

    const QRect client = window ? window->rect() : QRect(0, 0, device->width(), device->height());
    const QRect inside = FromEdges(r.left, r.top, r.right, r.bottom);

    // Stands before the first change to the painter, so that an exception also restores it before
    // AXES swallows it.
    SavedState saved(painter);
    // Keeps the one-pixel lines sharp on the exact pixels computed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The plot area is cut out of the surround, so it keeps its old content when no plot brush is
    // given.
    if (surround)
        for (const QRect &part : QRegion(client).subtracted(QRegion(inside)))
            painter.fillRect(part, *surround);
    if (plotBrush)
        painter.fillRect(inside, *plotBrush);
    // Has to precede DrawBorder, which replaces the caller's pen.
    painter.drawRect(inside); // the caller's pen and (hollow) brush
    DrawBorder(painter, r);

    // Ticks take the complement of the given colour: 0xFFFFFF gives black, 0x0000FF gives cyan.
    const QColor tick(255 - (tickColour & 0xFF), 255 - ((tickColour >> 8) & 0xFF),
                      255 - ((tickColour >> 16) & 0xFF));
    const int screen = ScreenWidth();
    TickStyle yStyle{QPen(tick, 1), QPen(FromColourValue(settings.YFont.rgbColors)), yFont,
                     request.yFont};
    if (plan.left.ticks) {
        Mapping map{r, xmin, xmax, lymin, lymax, screen};
        // Left labels end 2 pixels before the frame, aligned right; those of the right axis start
        // 3 pixels after it and may run to the client area's edge.
        DrawYAxis(painter, yStyle, map, plan.left, settings.YFixed != 0, settings.YMinor, r.left,
                  false, 0, r.left - 2, Qt::AlignRight);
    }
    if (plan.right.ticks) {
        Mapping map{r, xmin, xmax, rymin, rymax, screen};
        DrawYAxis(painter, yStyle, map, plan.right, settings.YFixed != 0, settings.YMinor, r.right,
                  true, r.right + 3, client.x() + client.width(), Qt::AlignLeft);
    }
    if (plan.x.ticks) {
        TickStyle xStyle{QPen(tick, 1), QPen(FromColourValue(settings.XFont.rgbColors)), xFont,
                         request.xFont};
        Mapping map{r, xmin, xmax, lymin, lymax, screen};
        DrawXAxis(painter, xStyle, map, plan.x, settings.XFixed != 0, settings.XMinor);
    }
}

} // namespace

extern "C" {

float GETMANTISSA(float value) {
    // Exceptions must not cross the C interface, here or in the exports below; a failure reads as
    // 0.
    try {
        return Mantissa(value);
    } catch (...) {
        return 0;
    }
}

int16_t GETEPOWER(float value) {
    try {
        return DecimalExponent(value);
    } catch (...) {
        return 0;
    }
}

void DEL0INPOWER(unsigned char *text) {
    if (!text)
        return;
    try {
        // For example, " 1.00E+0001" of length 11 becomes "1.00e+1" of length 7. The bytes after
        // the new length keep their old content, and an exception leaves the text as it was, since
        // nothing has been written yet.
        std::string compact = Del0InPower(std::string(reinterpret_cast<char *>(text + 1), text[0]));
        // Compaction only deletes, so the result fits where the text was.
        text[0] = static_cast<unsigned char>(compact.size());
        std::memcpy(text + 1, compact.data(), compact.size());
    } catch (...) {
    }
}

void DATA2CLIENT(double x, double y, Point16 *pixel, const Rect16 *plot, double xmin, double xmax,
                 double ymin, double ymax) {
    if (!pixel || !plot)
        return;
    *pixel = Mapping{*plot, xmin, xmax, ymin, ymax, ScreenWidth()}.toClient(x, y);
}

void CLIENT2DATA(double *x, double *y, int16_t px, int16_t py, const Rect16 *plot, double xmin,
                 double xmax, double ymin, double ymax) {
    if (!x || !y || !plot)
        return;
    // No screen width is given, as this direction does not hold its results within limits.
    Mapping{*plot, xmin, xmax, ymin, ymax}.toData(px, py, *x, *y);
}

void AXES(int16_t flags, QPainter *dc, const QFont *xFont, const QFont *yFont, QWidget *window,
          const QBrush *surround, const QBrush *plot, uint32_t tickColour, AxisSettings *settings,
          Rect16 *plotRect, double xmin, double xmax, double lymin, double lymax, double rymin,
          double rymax) {
    // An inactive painter has no device, and DrawAxes uses the device without checking it.
    if (!dc || !dc->isActive() || !settings || !plotRect)
        return;
    try {
        // A copy of the painter's current font stands in for a font not given; it lives until
        // DrawAxes returns, which takes its fonts by reference.
        const QFont fallback = dc->font();
        DrawAxes(flags, *dc, xFont ? *xFont : fallback, yFont ? *yFont : fallback, window, surround,
                 plot, tickColour, *settings, *plotRect, xmin, xmax, lymin, lymax, rymin, rymax);
    } catch (...) {
    }
}

} // extern "C"
