/*
 * Composes labels from pieces of text, each with its font and offsets, and gives them to RichLabel
 * together with a plain reading. The identifier selects the drawing once, in the constructor; an
 * unknown one yields a label with no pieces and no reading.
 */
#include "fitting/ui/greeklabels.h"

namespace orven::fittingui {
namespace {

using Piece = graph::RichPiece;
using Font = graph::RichPiece::Font;

struct Drawing {
    std::vector<Piece> pieces;
    QString reading;
};

// Exponents sit 3 pixels up, indices 3 pixels down, one pixel after their letter.
Drawing drawingOf(int id) {
    switch (id) {
    case 731:
        // The two numbers of a piece are its shifts to the right and down: k stands 1 pixel after
        // p and 3 below the line, while δ only starts 3 pixels further in.
        return {{{QStringLiteral("δ"), Font::Normal, 3, 0},
                 {QStringLiteral("p"), Font::Normal, 0, 0},
                 {QStringLiteral("k"), Font::Label, 1, 3}},
                QStringLiteral("δp k")};
    case 732:
        return {{{QStringLiteral("χ"), Font::Normal, 0, 0},
                 {QStringLiteral("2"), Font::Label, 1, -3},
                 {QStringLiteral("-test:"), Font::Normal, 0, 0}},
                QStringLiteral("χ²-test:")};
    case 734:
        return {{{QStringLiteral("⟨χ"), Font::Normal, 0, 0},
                 {QStringLiteral("2"), Font::Label, 1, -3},
                 {QStringLiteral("⟩"), Font::Normal, 0, 0},
                 {QStringLiteral("post"), Font::Label, 1, 3},
                 {QStringLiteral("="), Font::Normal, 0, 0}},
                QStringLiteral("⟨χ²⟩ post =")};
    default:
        return {};
    }
}

} // namespace

GreekLabel::GreekLabel(int id, QWidget *parent) : RichLabel(id, parent) {
    Drawing d = drawingOf(id);
    setPieces(std::move(d.pieces), d.reading);
}

} // namespace orven::fittingui
