/*
 * Parses a button's caption into a kind with its data, and puts such a caption into readable
 * words. parseCaption recognises a few exact strings, a "line=" prefix and a " d" ending; other
 * text is plain. Line fields are taken from left to right, each with a fallback, so a malformed
 * caption still gives a sample. penStyle is shared by the words here and the painter, which keeps
 * the two in agreement.
 */
#include "flatcaption.h"

#include <QStringView>

#include <array>

namespace ctrlpack {
namespace {

// The text up to `separator`, which is consumed; the whole rest when it is missing.
QStringView takeField(QStringView &rest, QChar separator) {
    // The views point into the caller's string, so nothing is copied and the string must outlive
    // them.
    const qsizetype at = rest.indexOf(separator);
    QStringView field = at < 0 ? rest : rest.left(at);
    rest = at < 0 ? QStringView() : rest.mid(at + 1);
    return field;
}

int integerOr(QStringView text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// "255,0,0;3;2;r" gives red, dash-dot, width 2, right side. With no fields at all the result is a
// solid magenta line of width 1.
LineSample parseLine(QStringView fields) {
    LineSample s;
    const int r = integerOr(takeField(fields, u','), 255);
    const int g = integerOr(takeField(fields, u','), 0);
    const int b = integerOr(takeField(fields, u';'), 255);
    // Keeps the low byte, so each part is in the range QColor accepts: 256 becomes 0.
    s.colour = QColor(r & 0xFF, g & 0xFF, b & 0xFF);
    s.style = integerOr(takeField(fields, u';'), 0);
    // Not limited here; the painter clamps what it draws, while the readable text reports the
    // width as asked.
    s.width = integerOr(takeField(fields, u';'), 1);
    // Only the first character of the remainder counts, and front() needs a non-empty view.
    if (!fields.isEmpty())
        s.side = fields.front();
    return s;
}

QString colourName(const QColor &c) {
    struct Named {
        QRgb rgb;
        const char *name;
    };
    static constexpr std::array<Named, 8> names{{{0x000000, "black"},
                                                 {0xFFFFFF, "white"},
                                                 {0xFF0000, "red"},
                                                 {0x00FF00, "green"},
                                                 {0x0000FF, "blue"},
                                                 {0xFFFF00, "yellow"},
                                                 {0x00FFFF, "cyan"},
                                                 {0xFF00FF, "magenta"}}};
    const QString rgb = QStringLiteral("%1, %2, %3").arg(c.red()).arg(c.green()).arg(c.blue());
    // rgb() carries the alpha in its top byte, which the mask removes before comparing.
    for (const Named &n : names)
        if ((c.rgb() & 0xFFFFFF) == n.rgb)
            return QStringLiteral("%1 (%2)").arg(QLatin1String(n.name), rgb);
    return QStringLiteral("colour %1").arg(rgb);
}

QString styleName(int style) {
    // Tested first, because penStyle maps 1 to a solid line.
    if (style == 1)
        return QStringLiteral("dots");
    switch (penStyle(style)) {
    case Qt::DotLine:
        return QStringLiteral("dotted line");
    case Qt::DashDotLine:
        return QStringLiteral("dash-dot line");
    case Qt::DashDotDotLine:
        return QStringLiteral("dash-dot-dot line");
    case Qt::NoPen:
        return QStringLiteral("invisible line");
    default:
        return QStringLiteral("solid line");
    }
}

QString readableLine(const LineSample &s) {
    QString text = QStringLiteral("Line style: %1, %2, width %3")
                       .arg(styleName(s.style), colourName(s.colour))
                       .arg(s.width);
    if (s.side == u'r')
        text += QStringLiteral(", right Y axis");
    else if (s.side == u'l')
        text += QStringLiteral(", left Y axis");
    return text;
}

} // namespace

// Comparisons are case-sensitive, and "line=" is tested first, so a line caption that ends in " d"
// remains a line.
Caption parseCaption(const QString &caption) {
    Caption c;
    c.text = caption;
    if (caption.startsWith(QLatin1String("line="))) {
        c.kind = CaptionKind::Line;
        c.line = parseLine(QStringView(caption).mid(5));
    } else if (caption == QLatin1String(">>")) {
        c.kind = CaptionKind::Chevrons;
    } else if (caption == QLatin1String(".>")) {
        c.kind = CaptionKind::DownTriangle;
    } else if (caption == QLatin1String("c2 and F-test")) {
        c.kind = CaptionKind::ChiSquare;
    } else if (caption == QLatin1String("Save e(k)")) {
        c.kind = CaptionKind::SaveEpsilon;
    } else if (caption.endsWith(QLatin1String(" d"))) {
        c.kind = CaptionKind::DropDown;
        // The d is only a marker. A space in its place keeps room beside the text for the
        // drop-down mark: "Units d" becomes "Units" and two spaces.
        c.text.back() = u' ';
    }
    return c;
}

QString readableCaption(const Caption &c) {
    switch (c.kind) {
    case CaptionKind::Line:
        return readableLine(c.line);
    case CaptionKind::Chevrons:
        return QStringLiteral("Browse");
    case CaptionKind::DownTriangle:
        return QStringLiteral("Show list");
    case CaptionKind::ChiSquare:
        return QStringLiteral("χ² and F-test");
    case CaptionKind::SaveEpsilon:
        return QStringLiteral("Save ε(k)");
    case CaptionKind::DropDown:
        // Drops the spaces that parseCaption left for the mark.
        return c.text.trimmed();
    case CaptionKind::Plain:
        break;
    }
    return c.text;
}

// Unknown numbers give a solid line, as do 0 and 1; callers handle the squares of style 1
// themselves.
Qt::PenStyle penStyle(int style) {
    switch (style) {
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

} // namespace ctrlpack
