// The look of a notebook tab: a raised face with cut top corners and no bottom edge, so that
// the current tab opens into the page below it.
#pragma once

class QFont;
class QPainter;
class QPalette;
class QRect;
class QString;

namespace leafhead {

/// Draws a tab filling `r` in the palette's button colours with `text` centred; the current
/// tab has a wider relief and bold text.
void drawTab(QPainter &p, const QRect &r, const QPalette &palette, const QFont &font,
             const QString &text, bool current);

} // namespace leafhead
