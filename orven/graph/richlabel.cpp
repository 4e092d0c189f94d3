/*
 * Lays out and paints one line of text whose pieces differ in font and offset. drawRichText and
 * richTextWidth move on by the same rule, dx plus the advance of the text, so a change to one
 * needs the same change in the other. The label keeps pieces and fonts, and replacing either
 * updates both its geometry and its picture.
 */
#include "richlabel.h"

#include "facebutton.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orven::graph {
namespace {

const QFont &fontOf(RichPiece::Font f, const RichFonts &fonts) {
    switch (f) {
    case RichPiece::Font::Bold:
        return fonts.bold;
    case RichPiece::Font::Label:
        return fonts.label;
    default:
        return fonts.normal;
    }
}

RichFonts defaultFonts(const QFont &normal) {
    RichFonts fonts{normal, normal, normal};
    fonts.bold.setBold(true);
    // A font sized in points has a pixelSize() of -1, so the size is scaled in the unit the font
    // uses. 15 pixels give 12; the max keeps a 1 pixel font at 1, since 1 * 4 / 5 is 0.
    if (normal.pixelSize() > 0)
        fonts.label.setPixelSize(std::max(1, normal.pixelSize() * 4 / 5));
    else
        fonts.label.setPointSizeF(normal.pointSizeF() * 0.8);
    return fonts;
}

} // namespace

void drawRichText(QPainter &painter, QPoint start, const std::vector<RichPiece> &pieces,
                  const RichFonts &fonts) {
    QPoint at = start;
    for (const RichPiece &piece : pieces) {
        const QFont &font = fontOf(piece.font, fonts);
        QFontMetrics metrics(font, painter.device());
        at.rx() += piece.dx;
        painter.setFont(font);
        // drawText takes the baseline, hence the ascent. With dy 0, pieces of different fonts
        // share their top, not their baseline; dy shifts this piece alone.
        painter.drawText(QPoint(at.x(), at.y() + piece.dy + metrics.ascent()), piece.text);
        at.rx() += metrics.horizontalAdvance(piece.text);
    }
}

int richTextWidth(const std::vector<RichPiece> &pieces, const RichFonts &fonts) {
    int width = 0;
    for (const RichPiece &piece : pieces)
        width += piece.dx + QFontMetrics(fontOf(piece.font, fonts)).horizontalAdvance(piece.text);
    return width;
}

RichLabel::RichLabel(int id, QWidget *parent) : QLabel(parent), m_fonts(defaultFonts(font())) {
    setObjectName(controlName(id));
}

void RichLabel::setFonts(const RichFonts &fonts) {
    m_fonts = fonts;
    updateGeometry();
    update();
}

void RichLabel::setPieces(std::vector<RichPiece> pieces, const QString &reading) {
    m_pieces = std::move(pieces);
    setAccessibleName(reading);
    updateGeometry();
    update();
}

QSize RichLabel::sizeHint() const {
    return {richTextWidth(m_pieces, m_fonts) + 4, QFontMetrics(m_fonts.normal).height() + 4};
}

void RichLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const int top = (height() - QFontMetrics(m_fonts.normal, this).height()) / 2;
    drawRichText(painter, QPoint(0, top), m_pieces, m_fonts);
}

} // namespace orven::graph
