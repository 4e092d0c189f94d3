/*
 * Paints a flat button from its caption and a given look. paintFlatButton fills the face, draws
 * the frame of the state, parses the caption and passes it to drawContent, which picks the figure
 * for its kind. The focus mark comes last, on top. Figures take their colours through Ink, which
 * lets a disabled button draw the same content twice, each time in a single colour. Nothing is
 * kept between calls, so each paint follows the current text, font and palette.
 */
#include "flatbuttonpainter.h"

#include "flatcaption.h"
#include "pixellines.h"
#include "reliefcolours.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <optional>
#include <vector>

namespace ctrlpack {
namespace {

// A fixed near-black, not a palette colour: captions look the same on every desktop.
const QColor CaptionColour(18, 0, 0);
// A "line=" caption may ask for any width; wider samples than this cannot fit a button anyway.
constexpr int MaxSampleWidth = 64;

struct Fonts {
    QFont button, greek, small;
};

// Qt refuses pixel sizes of zero or less, so very small fonts are held at 1.
QFont withPixelSize(const QFont &base, int pixels) {
    QFont f = base;
    f.setPixelSize(std::max(1, pixels));
    return f;
}

Fonts fontsOf(const QWidget &w) {
    // QFontInfo gives a pixel size even when the font was set in points, where QFont::pixelSize()
    // is -1. For 13 pixels, Greek gets 14 and the small digits 10.
    const int pixels = QFontInfo(w.font()).pixelSize();
    // The Greek letters one pixel taller than the text; the small digits about 3/4 of it.
    return {w.font(), withPixelSize(w.font(), pixels + 1),
            withPixelSize(w.font(), pixels * 10 / 13)};
}

// Figures are drawn in their own colours, or all in one colour for the embossed disabled look.
struct Ink {
    // Empty means each figure keeps its natural colours.
    std::optional<QColor> only;
    QColor of(const QColor &natural) const { return only.value_or(natural); }
};

// Light on the left and top with shadow on the right and bottom makes the button look slightly
// raised.
void flatFrame(QPainter &p, Edges r, const ReliefColours &c) {
    polyline(p, {{r.l, r.b - 1}, {r.l, r.t}, {r.r, r.t}}, c.highlight);
    polyline(p, {{r.l + 1, r.b - 1}, {r.r - 1, r.b - 1}, {r.r - 1, r.t}}, c.shadow);
}

// Goes on top of flatFrame: it adds a second light and shadow line one pixel further in, and its
// black line covers the flat shadow on the right and bottom.
void hoverFrame(QPainter &p, Edges r, const ReliefColours &c) {
    polyline(p, {{r.l + 1, r.b - 2}, {r.l + 1, r.t + 1}, {r.r - 2, r.t + 1}}, c.highlight);
    polyline(p, {{r.r - 2, r.t + 1}, {r.r - 2, r.b - 2}, {r.l + 1, r.b - 2}}, c.shadow);
    polyline(p, {{r.r - 1, r.t - 1}, {r.r - 1, r.b - 1}, {r.l, r.b - 1}}, Qt::black);
}

// The reverse of the raised frames: dark on the left and top, light on the right and bottom, which
// reads as sunken.
void pressedFrame(QPainter &p, Edges r, const ReliefColours &c) {
    polyline(p, {{r.l, r.b - 1}, {r.l, r.t}, {r.r, r.t}}, Qt::black);
    polyline(p, {{r.r - 1, r.t + 1}, {r.l + 1, r.t + 1}, {r.l + 1, r.b}}, c.shadow);
    polyline(p, {{r.r - 1, r.t}, {r.r - 1, r.b - 1}, {r.l, r.b - 1}}, c.highlight);
}

// The right and bottom edges are exclusive: l = 0 and r = 20 cover columns 0 to 19.
QRect rectOf(Edges r) {
    return QRect(r.l, r.t, r.r - r.l, r.b - r.t);
}

constexpr int CentredLine = Qt::AlignCenter | Qt::TextSingleLine;

// Where a caption centred on one line lies.
QRect textBox(const QFont &font, Edges r, const QString &text) {
    return QFontMetrics(font).boundingRect(rectOf(r), CentredLine, text);
}

void drawText(QPainter &p, const Caption &c, Edges r, const Fonts &f, const Ink &ink) {
    p.setFont(f.button);
    p.setPen(ink.of(CaptionColour));
    p.drawText(rectOf(r), CentredLine, c.text);
}

// Measured from the right and bottom edges, so the mark keeps to that corner whatever the button's
// size. The rows go from the tip upwards, each wider by one pixel on both sides.
void drawDropDownMark(QPainter &p, Edges r, const Ink &ink) {
    const QColor c = ink.of(Qt::black);
    row(p, r.r - 8, r.r - 8, r.b - 5, c);
    row(p, r.r - 9, r.r - 7, r.b - 6, c);
    row(p, r.r - 10, r.r - 6, r.b - 7, c);
}

void drawChevrons(QPainter &p, Edges r, const Ink &ink) {
    const QColor c = ink.of(Qt::black);
    polyline(p, {{r.l + 4, r.t + 3}, {r.l + 7, r.t + 6}, {r.l + 3, r.t + 10}}, c);
    polyline(p, {{r.l + 9, r.t + 3}, {r.l + 12, r.t + 6}, {r.l + 8, r.t + 10}}, c);
}

void drawDownTriangle(QPainter &p, Edges r, const Ink &ink) {
    // k = 0 is the tip, at column 6 and row 11 of the content; k = 3 is the base, columns 3 to 9
    // in row 8.
    for (int k = 0; k <= 3; ++k)
        row(p, r.l + 6 - k, r.l + 6 + k, r.t + 11 - k, ink.of(Qt::black));
}

// A caption of pieces in several fonts, each shifted by (dx, dy) and the next one starting
// where the previous ended, laid from the top-left corner of the caption's text box.
struct Piece {
    QString text;
    // Not owned; it points into the caller's Fonts, which must outlive the drawing.
    const QFont *font;
    // dx also moves the pieces that follow, while dy affects this piece alone.
    int dx, dy;
};

void drawPieces(QPainter &p, const std::vector<Piece> &pieces, const Caption &c, Edges r,
                const Fonts &f, const Ink &ink) {
    // The box is measured from the plain caption in the button font, so the pieces start where the
    // plain text would, though their total width may differ.
    const QRect box = textBox(f.button, r, c.text).adjusted(-1, 1, 1, -1);
    int x = box.left();
    p.setPen(ink.of(CaptionColour));
    for (const Piece &piece : pieces) {
        p.setFont(*piece.font);
        const QFontMetrics fm(*piece.font);
        x += piece.dx;
        // drawText takes the baseline at a point, so the ascent is added to make dy count from the
        // top of the box.
        p.drawText(QPoint(x, box.top() + piece.dy + fm.ascent()), piece.text);
        x += fm.horizontalAdvance(piece.text);
    }
}

// The -7 steps back over the raised 2, so that the lowered c stands below it, both beside the χ.
void drawChiSquare(QPainter &p, const Caption &c, Edges r, const Fonts &f, const Ink &ink) {
    drawPieces(p,
               {{QStringLiteral("χ"), &f.greek, 0, -2},
                {QStringLiteral("2"), &f.small, 1, -3},
                {QStringLiteral("c"), &f.small, -7, 4},
                {QStringLiteral(" and F-test"), &f.button, 0, 0}},
               c, r, f, ink);
}

void drawSaveEpsilon(QPainter &p, const Caption &c, Edges r, const Fonts &f, const Ink &ink) {
    drawPieces(p,
               {{QStringLiteral("Save "), &f.button, 0, 0},
                {QStringLiteral("ε"), &f.greek, 0, -2},
                {QStringLiteral("(k)"), &f.button, 0, 0}},
               c, r, f, ink);
}

void drawLineSample(QPainter &p, const LineSample &s, Edges r, const Ink &ink) {
    const int m = (r.t + r.b) / 2;
    // A width of 0 or less still gives a visible sample.
    const int w = std::clamp(s.width, 1, MaxSampleWidth);
    const QColor colour = ink.of(s.colour);
    if (s.style == 1) {
        // The squares sit at fixed places of the button, whatever its state.
        for (int j = 0; j < 8; ++j) {
            // cx is the centre column of a square, and the gap between squares is 4. With w = 3
            // the centres are 3, 10, 17 and so on, and the first square covers columns 2 to 4.
            const int cx = 3 + j * (w + 4);
            p.fillRect(cx - (w - 1) / 2, m - (w - 1) / 2, w, w, colour);
        }
    } else {
        // The flat cap keeps a wide line from reaching past its ends.
        p.setPen(QPen(colour, w, penStyle(s.style), Qt::FlatCap));
        p.drawLine(r.l + 4, m, r.r - 3, m);
    }
    const QColor black = ink.of(Qt::black);
    // An arrowhead whose tip meets the end of the line on the named side. Its lower stroke shrinks
    // with the width: for w = 1 it ends at (r - 7, m + 4), for w = 4 at (r - 5, m + 2). It is
    // drawn even when the line style is invisible.
    if (s.side == u'r')
        polyline(p, {{r.r - 6, m - 3}, {r.r - 3, m}, {r.r - 7 + w / 2, m + 4 - w / 2}}, black);
    else if (s.side == u'l')
        polyline(p, {{r.l + 7, m - 3}, {r.l + 4, m}, {r.l + 8 - w / 2, m + 4 - w / 2}}, black);
}

void drawContent(QPainter &p, const Caption &c, Edges r, const Fonts &f, const Ink &ink) {
    switch (c.kind) {
    case CaptionKind::Plain:
        drawText(p, c, r, f, ink);
        break;
    case CaptionKind::DropDown:
        drawText(p, c, r, f, ink);
        drawDropDownMark(p, r, ink);
        break;
    case CaptionKind::Chevrons:
        drawChevrons(p, r, ink);
        break;
    case CaptionKind::DownTriangle:
        drawDownTriangle(p, r, ink);
        break;
    case CaptionKind::ChiSquare:
        drawChiSquare(p, c, r, f, ink);
        break;
    case CaptionKind::SaveEpsilon:
        drawSaveEpsilon(p, c, r, f, ink);
        break;
    case CaptionKind::Line:
        drawLineSample(p, c.line, r, ink);
        break;
    }
}

// The mark frames the box of the caption text, and these three kinds draw a figure instead of that
// text.
bool showsFocusMark(CaptionKind kind) {
    return kind != CaptionKind::Chevrons && kind != CaptionKind::DownTriangle &&
           kind != CaptionKind::Line;
}

void drawFocusMark(QPainter &p, const QAbstractButton &button, const Caption &c, Edges r,
                   const Fonts &f) {
    QStyleOptionFocusRect option;
    option.initFrom(&button);
    option.rect = textBox(f.button, r, c.text).adjusted(-1, 0, 1, 0);
    // Shown however the button got the focus, not only after keyboard navigation.
    option.state |= QStyle::State_KeyboardFocusChange;
    button.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, &button);
}

} // namespace

void paintFlatButton(QPainter &p, const QAbstractButton &button, const FlatButtonLook &look) {
    const ReliefColours colours = reliefColours(button);
    const Edges client{0, 0, button.width(), button.height()};
    p.fillRect(button.rect(), colours.face);

    // The content sits one pixel lower while pressed, one pixel left otherwise.
    Edges r = client;
    // Pressed takes precedence over hovered. Both edges of a pair move together, so the content
    // shifts without changing size.
    if (look.pressed) {
        pressedFrame(p, client, colours);
        r.t += 1;
        r.b += 1;
    } else {
        flatFrame(p, client, colours);
        if (look.hovered)
            hoverFrame(p, client, colours);
        r.l -= 1;
        r.r -= 1;
    }

    const Caption caption = parseCaption(button.text());
    const Fonts fonts = fontsOf(button);
    if (button.isEnabled()) {
        drawContent(p, caption, r, fonts, Ink{});
    } else {
        // The embossed look: a light copy one pixel right and down, then the grey one over it. In
        // the opposite order the light copy would cover parts of the grey.
        p.save();
        p.translate(1, 1);
        drawContent(p, caption, r, fonts, Ink{colours.highlight});
        p.restore();
        drawContent(p, caption, r, fonts,
                    Ink{button.palette().color(QPalette::Disabled, QPalette::Text)});
    }

    // Uses the shifted edges, so the mark moves with the caption.
    if (look.focused && showsFocusMark(caption.kind))
        drawFocusMark(p, button, caption, r, fonts);
}

} // namespace ctrlpack
