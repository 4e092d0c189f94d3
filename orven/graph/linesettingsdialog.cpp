/*
 * Lets the user edit one line's colour, style and width, with LineSettingsRules doing the
 * arithmetic on a style held by reference. The constructor fills the controls from that style.
 * After that onCommand turns scroll, list and arrow notifications into calls on the rules and
 * shows the result in the controls. EditLineStyle hands the dialog a copy and stores it back on
 * acceptance, so a cancelled dialog leaves the caller's style as it was.
 */
#include "linesettingsdialog.h"

#include "commands.h"
#include "guiresources.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

using graph::ColourComponent;
using graph::ScrollStep;

namespace {

enum Control {
    StyleBox = 242,
    WidthEdit = 243,
    WidthArrows = 244,
    Sample = 251,
};

// Ties a colour component to its scroll bar, its number label and the bar's tint, so that the
// three colours share one code path.
struct ComponentControls {
    ColourComponent component;
    int bar, number;
    QColor brush;
};

constexpr ComponentControls Components[] = {
    {ColourComponent::Red, 245, 246, QColor(255, 0, 0)},
    {ColourComponent::Green, 247, 248, QColor(0, 255, 0)},
    {ColourComponent::Blue, 249, 250, QColor(0, 0, 255)},
};

// Null means that the identifier is not a colour bar's, and onCommand goes on to its other
// controls.
const ComponentControls *componentOfBar(int id) {
    for (const ComponentControls &c : Components)
        if (c.bar == id)
            return &c;
    return nullptr;
}

// Actions without a case of their own, a dragged thumb among them, become Thumb, which takes the
// bar's position as the new value.
ScrollStep stepOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollStep::StepLeft;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollStep::StepRight;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollStep::PageLeft;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollStep::PageRight;
    case QAbstractSlider::SliderToMinimum:
        return ScrollStep::ToLeftEnd;
    case QAbstractSlider::SliderToMaximum:
        return ScrollStep::ToRightEnd;
    default:
        return ScrollStep::Thumb;
    }
}

// A label's text is rewritten only when it changes.
void setTextIfChanged(QLabel *label, const QString &text) {
    if (label && label->text() != text)
        label->setText(text);
}

} // namespace

// The rules keep a reference to `style`, so it must outlive the dialog, and changes reach it at
// once rather than on OK.
LineSettingsDialog::LineSettingsDialog(FormLoader &loader, const GuiResources &resources,
                                       QWidget *owner, orven::LineSpec &style)
    : DialogBase(loader, 104, resources, owner), m_rules(style) {
    if (auto *sample = control<QLabel>(Sample))
        sample->setFont(resources.BoldFont);
    if (auto *box = control<QComboBox>(StyleBox)) {
        box->addItems({QStringLiteral("Solid"), QStringLiteral("Dots")});
        // A style other than 1 is shown as "Solid".
        box->setCurrentIndex(style.style == 1 ? 1 : 0);
    }
    for (const ComponentControls &c : Components) {
        if (auto *bar = control<QScrollBar>(c.bar)) {
            // Each bar in its component's colour.
            QPalette p = bar->palette();
            // Which of these roles colours a scroll bar depends on the widget style, so all three
            // are set.
            p.setColor(QPalette::Window, c.brush);
            p.setColor(QPalette::Base, c.brush);
            p.setColor(QPalette::Button, c.brush);
            bar->setPalette(p);
            // Must precede showComponent: a scroll bar's default range ends at 99 and would cut a
            // component of 200 down to that.
            bar->setRange(0, 255);
        }
        showComponent(c.component);
    }
    if (auto *width = control<QLineEdit>(WidthEdit))
        width->setText(QString::number(style.width));
    showSample();
}

void LineSettingsDialog::showComponent(ColourComponent component) {
    for (const ComponentControls &c : Components)
        if (c.component == component) {
            // Bar and number both take the value from the rules, that is, after it was clamped.
            int value = m_rules.component(component);
            if (auto *bar = control<QScrollBar>(c.bar))
                bar->setSliderPosition(value);
            setTextIfChanged(control<QLabel>(c.number), QString::number(value));
        }
}

void LineSettingsDialog::showSample() {
    auto *sample = control<QLabel>(Sample);
    if (!sample)
        return;
    const orven::LineSpec &s = m_rules.style();
    QPalette p = sample->palette();
    p.setColor(QPalette::WindowText, QColor(s.red, s.green, s.blue));
    p.setBrush(QPalette::Window, resources().InFrameBrush);
    sample->setPalette(p);
}

void LineSettingsDialog::onCommand(int id, int code) {
    if (const ComponentControls *c = componentOfBar(id)) {
        // Codes from ScrollAction upwards carry Qt's slider action as an offset: ScrollAction + 3
        // is SliderPageStepAdd, so PageRight, and takes a red of 100 to 116.
        if (code < gui::ScrollAction)
            return;
        auto *bar = control<QScrollBar>(id);
        // The slider position is passed because Qt moves it ahead of value() while an action is
        // handled. The rules use it for Thumb only; steps start from the stored component.
        m_rules.scroll(c->component, stepOf(code - gui::ScrollAction),
                       bar ? bar->sliderPosition() : 0);
        // The rules work out steps themselves, so the bar is put where they ended and not where
        // its own step size would leave it.
        showComponent(c->component);
        showSample();
        return;
    }
    switch (id) {
    case StyleBox:
        if (code == gui::SelectionChanged || code == gui::DoubleClicked)
            if (auto *box = control<QComboBox>(StyleBox))
                m_rules.selectStyle(box->currentIndex());
        return;
    case WidthArrows:
        // Code 1 steps up, any other steps down. Text that is no integer gives no width, and the
        // edit keeps what was typed.
        if (auto *edit = control<QLineEdit>(WidthEdit))
            if (auto width = m_rules.stepWidth(edit->text().toStdString(), code == 1))
                edit->setText(QString::number(*width));
        return;
    default:
        DialogBase::onCommand(id, code);
    }
}

bool LineSettingsDialog::canClose() {
    // Takes over a width that was typed without using the arrows. Unusable text such as "abc" or
    // "0" leaves the earlier width in place and does not stop the dialog from closing.
    if (auto *edit = control<QLineEdit>(WidthEdit))
        m_rules.takeWidth(edit->text().toStdString());
    return true;
}

bool EditLineStyle(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                   orven::LineSpec &style) {
    orven::LineSpec copy = style;
    LineSettingsDialog dialog(loader, resources, owner, copy);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    style = copy;
    return true;
}

// The button serves as the dialog's owner too. Its caption is made after the style has been
// stored, and stays untouched on cancel.
bool EditCurveStyle(FormLoader &loader, const GuiResources &resources, QAbstractButton &button,
                    orven::LineSpec &style, orven::AxisSide side) {
    if (!EditLineStyle(loader, resources, &button, style))
        return false;
    button.setText(QString::fromStdString(orven::CaptionForm(style, side)));
    button.update();
    return true;
}
