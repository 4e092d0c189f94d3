// Labels drawn as pieces of text in several fonts on one line (Greek letters, bold letters,
// subscripts), on a transparent background.
#pragma once

#include <QLabel>

#include <vector>

namespace orven::graph {

/// The program's fonts that rich text uses.
struct RichFonts {
    QFont normal, bold, label;
};

struct RichPiece {
    enum class Font { Normal, Bold, Label };
    QString text;
    Font font = Font::Normal;
    int dx = 0, dy = 0; ///< offset from the current position; dx also moves the position on
};

/// Draws the pieces one after the other from `start` (the top left of the line): each at its
/// offset from the current position, which then moves on by the piece's width.
void drawRichText(QPainter &painter, QPoint start, const std::vector<RichPiece> &pieces,
                  const RichFonts &fonts);
int richTextWidth(const std::vector<RichPiece> &pieces, const RichFonts &fonts);

/// A static text of rich pieces in window text (grey text when disabled). Screen readers get
/// the text as it is read, given with the pieces.
class RichLabel : public QLabel {
    Q_OBJECT
public:
    RichLabel(int id, QWidget *parent);

    /// By default the widget's font, its bold form and a smaller form for subscripts.
    void setFonts(const RichFonts &fonts);
    const RichFonts &fonts() const { return m_fonts; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void setPieces(std::vector<RichPiece> pieces, const QString &reading);
    void paintEvent(QPaintEvent *) override;

private:
    RichFonts m_fonts;
    std::vector<RichPiece> m_pieces;
};

} // namespace orven::graph
