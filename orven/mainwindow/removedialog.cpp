/*
 * Runs the removal dialog and turns its radio buttons and two number fields into a RemoveChoice.
 * canClose both decides whether the dialog may close and stores the choice, which choose hands out
 * only after acceptance. onCommand keeps the range button and its fields in step in both
 * directions.
 */
#include "removedialog.h"

#include "commands.h"

#include <QLineEdit>
#include <QRadioButton>

using orven::mainwindow::RemoveChoice;

namespace {

enum Control { Current = 301, All = 302, Range = 303, First = 304, Last = 305 };

// A missing control counts as unchecked, as a missing field below counts as empty text.
bool checked(const DialogBase &dialog, int id) {
    auto *radio = dialog.control<QRadioButton>(id);
    return radio && radio->isChecked();
}

std::string text(const DialogBase &dialog, int id) {
    auto *edit = dialog.control<QLineEdit>(id);
    return edit ? edit->text().toStdString() : std::string();
}

} // namespace

RemoveDialog::RemoveDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                           int count)
    : DialogBase(loader, 103, resources, owner), m_count(count) {
    // The size must be settled first, because the centring below uses half of rect().
    adjustSize();
    if (owner)
        move(owner->frameGeometry().center() - rect().center());
}

std::optional<RemoveChoice> RemoveDialog::choose() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_choice;
}

void RemoveDialog::onCommand(int id, int code) {
    switch (id) {
    // Choosing the range moves the focus to its first field, so that a number can be typed at
    // once.
    case Range:
        if (code == gui::Clicked)
            if (QWidget *first = control(First))
                first->setFocus();
        return;
    case First:
    case Last:
        // Typing a range chooses it.
        if (code == gui::EditChanged)
            if (auto *range = control<QRadioButton>(Range))
                range->setChecked(true);
        return;
    default:
        DialogBase::onCommand(id, code);
    }
}

// Each successful branch stores m_choice before returning true; a refusal leaves it as it was.
bool RemoveDialog::canClose() {
    if (checked(*this, Current)) {
        m_choice = {RemoveChoice::Current};
        return true;
    }
    if (checked(*this, All)) {
        m_choice = {RemoveChoice::All};
        return true;
    }
    if (!checked(*this, Range))
        return false;
    // Both numbers are read against m_count, the list's size given at construction, and one
    // unreadable end is enough to refuse.
    std::optional<int> first = orven::mainwindow::SpectrumNumberIn(text(*this, First), m_count);
    std::optional<int> last = orven::mainwindow::SpectrumNumberIn(text(*this, Last), m_count);
    if (!first || !last)
        return false;
    m_choice = {RemoveChoice::Range, *first, *last};
    return true;
}
