/*
 * Builds the two labels as lists of text pieces, each with its own font and offsets, handed to
 * setPieces together with a plain one-line version of the same text.
 */
#include "grouplabels.h"

#include "spectra/spectrum.h"

#include "axisdraw/numtext.h"

namespace orven::graph {
namespace {

// The value is narrowed to double before formatting, so digits beyond double's precision are lost.
QString statistic(long double value) {
    return QString::fromStdString(axisdraw::FormatCompact(static_cast<double>(value), 11));
}

} // namespace

DeconvolutionStatsLabel::DeconvolutionStatsLabel(QWidget *parent) : RichLabel(530, parent) {
    // Gives the label its "no deconvolution" state before a spectrum is shown.
    showStatistics(nullptr);
}

void DeconvolutionStatsLabel::showStatistics(const Spectrum *s) {
    using F = RichPiece::Font;
    // The null test must come first, since the flag is read through the pointer; a flag other than
    // exactly 1 counts as no statistics.
    if (!s || s->HasConvOfDeconv != 1) {
        setPieces({{QStringLiteral(" "), F::Normal, 0, 0}}, QStringLiteral("no deconvolution"));
        return;
    }
    // Formatted once and used in both texts, so the pieces and the plain version agree.
    const QString evidence = statistic(s->LogEvidence), ratio = statistic(s->ResidualRatio),
                  det = statistic(s->LogDetG);
    setPieces({{QStringLiteral("ln[p("), F::Normal, 3, 0},
               {QStringLiteral("α|"), F::Normal, 0, 0},
               {QStringLiteral("d"), F::Bold, 0, 0},
               {QStringLiteral(")]=") + evidence, F::Normal, 0, 0},
               {QStringLiteral("R=") + ratio, F::Normal, 10, 0},
               {QStringLiteral("lg[det(g)]=") + det, F::Normal, 10, 0}},
              QStringLiteral("ln p(α|d) = %1, R = %2, lg det(g) = %3").arg(evidence, ratio, det));
}

PreedgeBackgroundLabel::PreedgeBackgroundLabel(QWidget *parent) : RichLabel(540, parent) {
    using F = RichPiece::Font;
    setPieces({{QStringLiteral("pre-edge backgrnd "), F::Normal, 1, 0},
               {QStringLiteral("μ"), F::Normal, 0, 0},
               {QStringLiteral("b"), F::Label, 1, 3},
               {QStringLiteral(": polynomial"), F::Normal, 0, 0}},
              QStringLiteral("pre-edge background μb: polynomial"));
}

} // namespace orven::graph
