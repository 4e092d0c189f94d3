/*
 * Converts dialog units to pixels from the metrics of a given font.
 */
#include "dialogunits.h"

#include <QFontMetrics>

namespace ctrlpack {

QSize dialogUnitsToPixels(QSize units, const QFont &font) {
    const QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of the letters, rounded.
    const int baseX = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    const int baseY = fm.height();
    // Adding half the divisor rounds to nearest: 9 units at a baseX of 7 give 65 / 4 = 16.
    return {(units.width() * baseX + 2) / 4, (units.height() * baseY + 4) / 8};
}

} // namespace ctrlpack
