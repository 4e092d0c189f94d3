#include "percentbutton.h"

namespace orven::graph {

PercentButton::PercentButton(QWidget *parent) : FaceButton(376, QStringLiteral("%"), parent) {
    setCheckable(true);
    // The state may be set as any button's is: the caption for accessibility follows it.
    connect(this, &QAbstractButton::toggled, this, &PercentButton::describe);
    setRelativeStep(false);
    describe(false);
}

void PercentButton::setRelativeStep(bool relative) {
    setChecked(relative);
    update();
}

void PercentButton::describe(bool relative) {
    setAccessibleName(QStringLiteral("step in percent, %1")
                          .arg(relative ? QStringLiteral("on") : QStringLiteral("off")));
}

} // namespace orven::graph
