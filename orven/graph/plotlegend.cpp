/*
 * Builds the legend in two steps: legendEntries picks the spectra whose mu curve is visible and
 * takes their name and style, then paintLegend measures the names, sizes a box and draws it. The
 * measuring and the tests for room come before the painter's state is touched, so an early return
 * has drawn nothing. A dotted style gets a row of points as its sample, any other style a line
 * between two points, and both go to drawCurve.
 */
#include "plotlegend.h"

#include "curvestyle.h"

#include "lfn/paths.h"
#include "processing/special.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orven::graph {
namespace {

constexpr int Inset = 4;   // from the plot's frame
constexpr int Padding = 4; // inside the box
constexpr int SampleLength = 18;
constexpr int SampleGap = 5;
constexpr int MaxSampleWidth = 4;
constexpr int DotsStyle = 1;
constexpr int DotGap = 3;
const QColor FrameColour(96, 96, 96);

QString numbers(const Spectrum &s, const char *joint) {
    return QString::number(s.SpecialArg1) + QLatin1String(joint) + QString::number(s.SpecialArg2);
}

// A short piece of line in the style: its two ends, or a row of dots.
std::vector<QPointF> samplePoints(int left, int y, const LineSpec &style) {
    // The end is inclusive: from 10 the sample runs to 27, which is 18 pixels.
    const int right = left + SampleLength - 1;
    if (style.style != DotsStyle)
        return {QPointF(left, y), QPointF(right, y)};
    std::vector<QPointF> dots;
    // The step grows with the dot, so thicker dots stay apart. With left at 0 and a drawn width of
    // 3 the dots fall on 1, 7 and 13.
    for (int x = left + 1; x < right; x += drawnWidth(style) + DotGap)
        dots.emplace_back(x, y);
    return dots;
}

} // namespace

QString legendName(const Spectrum &s) {
    if (!s.IsSpecial)
        return QString::fromStdString(LongFileNameOf(s.FileName));
    switch (s.FileType) {
    case SpecialDifference:
        return QStringLiteral("difference of spectra ") + numbers(s, " and ");
    case SpecialAverage:
        return QStringLiteral("average of spectra");
    case SpecialRms:
        return QStringLiteral("rms of spectra");
    default:
        return QStringLiteral("special spectrum");
    }
}

std::vector<LegendEntry> legendEntries(const std::vector<const Spectrum *> &spectra) {
    std::vector<LegendEntry> entries;
    for (const Spectrum *s : spectra)
        if (s && s->Params.vis_mu)
            entries.push_back({legendName(*s), s->Params.style(Style::Mu)});
    return entries;
}

QRect paintLegend(QPainter &painter, const QRect &area, const std::vector<LegendEntry> &entries,
                  const QFont &font, const QBrush &background) {
    if (entries.empty())
        return {};
    const QFontMetrics metrics(font, painter.device());
    const int line = metrics.height();
    // Whole text lines that fit: a height of 100 with lines of 15 leaves 84 pixels, hence 5 lines.
    const int room = (area.height() - 2 * Inset - 2 * Padding) / line;
    if (room < 1)
        return {};
    // A last line counts the entries that do not fit.
    const int count = static_cast<int>(entries.size());
    // One line is given up for the count. With room for 5 lines, 8 entries show 4 names and "4
    // more"; with room for 1, only the count appears.
    const int shown = count <= room ? count : room - 1;
    const QString more = QStringLiteral("… %1 more").arg(count - shown);
    int textWidth = shown < count ? metrics.horizontalAdvance(more) : 0;
    for (int i = 0; i < shown; ++i)
        textWidth =
            std::max(textWidth, metrics.horizontalAdvance(entries[static_cast<size_t>(i)].name));
    const int lines = shown < count ? shown + 1 : shown;
    const int width =
        std::min(2 * Padding + SampleLength + SampleGap + textWidth, area.width() - 2 * Inset);
    if (width <= 2 * Padding + SampleLength)
        return {};
    // QRect::right() is the last column inside, hence the + 1. An area ending at 449 and a width
    // of 100 give columns 346 to 445, with 4 left free.
    const QRect box(area.right() - Inset - width + 1, area.top() + Inset, width,
                    2 * Padding + lines * line);

    painter.save();
    painter.setClipRect(area);
    painter.fillRect(box, background);
    painter.setPen(QPen(FrameColour, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, so it is
    // shrunk to stay within the filled box that is returned.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setFont(font);
    const int textLeft = box.left() + Padding + SampleLength + SampleGap;
    const int textRight = box.right() - Padding;
    for (int i = 0; i < lines; ++i) {
        const int top = box.top() + Padding + i * line;
        const QRect text(textLeft, top, textRight - textLeft + 1, line);
        // Reached only when entries were left out, because otherwise lines equals shown.
        if (i == shown) {
            painter.setPen(FrameColour);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, more);
            break;
        }
        const LegendEntry &e = entries[static_cast<size_t>(i)];
        LineSpec sample = e.style;
        // Only the sample's copy is thinned, to keep a thick curve from running into the
        // neighbouring lines.
        sample.width = static_cast<int16_t>(std::min(drawnWidth(sample), MaxSampleWidth));
        drawCurve(painter, samplePoints(box.left() + Padding, top + line / 2, sample), sample);
        painter.setPen(colourOf(e.style));
        // Eliding in the middle keeps both the start and the end of a long file name readable.
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(e.name, Qt::ElideMiddle, text.width()));
    }
    painter.restore();
    return box;
}

} // namespace orven::graph
