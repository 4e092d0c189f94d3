/*
 * Asks the user what to do with an unusable row and maps the dialog's result code to the reader's
 * answer; the button identifiers double as the numeric values of the answers, so the two must stay
 * in step.
 */
#include "wrongdatadialog.h"

#include "commands.h"
#include "textfilecodec.h"

#include <QLabel>

namespace {

constexpr int MessageText = 50;
constexpr int FluorescenceButton = 4; // the template's fourth answer, not offered by the reader

} // namespace

WrongDataDialog::WrongDataDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                                 const std::string &message)
    : DialogBase(loader, 147, resources, owner) {
    if (auto *text = control<QLabel>(MessageText))
        text->setText(decodeTextFile(message).text);
    if (QWidget *unused = control(FluorescenceButton))
        unused->hide();
    // Sizing comes before the move, because centring uses the dialog's final rectangle.
    adjustSize();
    if (owner)
        move(owner->frameGeometry().center() - rect().center());
}

orven::WrongDataAnswer WrongDataDialog::ask() {
    switch (exec()) {
    case static_cast<int>(orven::WrongDataAnswer::SkipPoint):
        return orven::WrongDataAnswer::SkipPoint;
    case static_cast<int>(orven::WrongDataAnswer::SetEndHere):
        return orven::WrongDataAnswer::SetEndHere;
    // Covers the skip-spectrum button as well as every other way of closing.
    default:
        return orven::WrongDataAnswer::SkipSpectrum;
    }
}

void WrongDataDialog::onCommand(int id, int code) {
    // Each button ends the dialog with its own number.
    if (code == gui::Clicked && id >= static_cast<int>(orven::WrongDataAnswer::SkipPoint) &&
        id <= static_cast<int>(orven::WrongDataAnswer::SetEndHere))
        done(id);
}
