// Dialog units, the font-relative measure of the form editor's default control sizes: a quarter
// of the average character width across and an eighth of the character height down.
#pragma once

#include <QSize>

class QFont;

namespace ctrlpack {

QSize dialogUnitsToPixels(QSize units, const QFont &font);

} // namespace ctrlpack
