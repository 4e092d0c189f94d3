// The caption language of a flat button: a few fixed captions are drawn as figures or with
// Greek letters, a caption ending in " d" gets a drop-down mark, and "line=R,G,B;style;width;side"
// shows a sample of a curve style with the side of its Y axis.
#pragma once

#include <QColor>
#include <QString>

namespace ctrlpack {

/// The curve style of a "line=" caption.
struct LineSample {
    QColor colour{255, 0, 255};
    int style = 0; ///< 1: dots; any other value is a pen style (see penStyle)
    int width = 1; ///< as the caption gives it; painting limits what it draws
    QChar side;    ///< 'r' or 'l' for the right or left Y axis; anything else: no arrowhead
};

enum class CaptionKind {
    Plain,        ///< the text on one centred line
    DropDown,     ///< " d" at the end: the text and a small down triangle
    Chevrons,     ///< ">>"
    DownTriangle, ///< ".>"
    ChiSquare,    ///< "c2 and F-test", drawn as χ² and F-test
    SaveEpsilon,  ///< "Save e(k)", drawn as Save ε(k)
    Line,         ///< "line=…"
};

struct Caption {
    CaptionKind kind = CaptionKind::Plain;
    QString text;    ///< the text as drawn (the drop-down "d" replaced by a blank)
    LineSample line; ///< for CaptionKind::Line
};

Caption parseCaption(const QString &caption);

/// The caption as a person reads it (for screen readers and UI-test tools).
QString readableCaption(const Caption &caption);

/// The pen style drawn for a line-sample style other than dots.
Qt::PenStyle penStyle(int style);

} // namespace ctrlpack
