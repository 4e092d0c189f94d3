#include "percentbutton.h"

namespace orven::graph {

PercentButton::PercentButton(QWidget *parent) : FaceButton(376, QStringLiteral("%"), parent) {
    setCheckable(true);
    setRelativeStep(false);
}

void PercentButton::setRelativeStep(bool relative) {
    setChecked(relative);
    setAccessibleName(QStringLiteral("step in percent, %1")
                          .arg(relative ? QStringLiteral("on") : QStringLiteral("off")));
    update();
}

} // namespace orven::graph
