/*
 * A checkable button that shows one bool of a flag array it does not own and toggles it in place
 * on a click. The checked state, the accessible name and the look all derive from that flag, so
 * refresh() must run whenever the flag is changed elsewhere.
 */
#include "powerbutton.h"

#include <algorithm>

namespace orven::graph {
namespace {

int heldPower(int power) {
    return std::clamp(power, PowerButton::LowestPower, PowerButton::HighestPower);
}

} // namespace

PowerButton::PowerButton(int power, QWidget *parent)
    : FaceButton(490 + heldPower(power), QString::number(heldPower(power)), parent),
      m_power(heldPower(power)) {
    setCheckable(true);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_flags)
            emit recalculationRequested();
    });
    refresh();
}

void PowerButton::setBackgroundFlags(BackgroundFlags *flags) {
    m_flags = flags;
    refresh();
}

void PowerButton::refresh() {
    setChecked(isOn());
    setAccessibleName(QStringLiteral("power %1, %2")
                          .arg(m_power)
                          .arg(isOn() ? QStringLiteral("on") : QStringLiteral("off")));
    update();
}

bool PowerButton::isOn() const {
    return m_flags && (*m_flags)[flagIndex()];
}

bool PowerButton::sunkenLook() const {
    return isOn();
}

QColor PowerButton::captionColour() const {
    return isOn() && isEnabled() ? QColor(255, 0, 0) : FaceButton::captionColour();
}

// Qt calls this before it emits clicked, so the flag is already toggled when
// recalculationRequested goes out.
void PowerButton::nextCheckState() {
    if (!m_flags)
        return;
    bool &flag = (*m_flags)[flagIndex()];
    flag = !flag;
    refresh();
}

} // namespace orven::graph
