/*
 * Lets the user edit the constraints as text and applies them to the caller's set. The constructor
 * keeps a copy of the set, canClose() offers the text without blank lines to the set, and done()
 * puts the copy back unless the dialog was accepted.
 */
#include "fitting/ui/constraindialog.h"

#include "qtplatform.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace orven::fittingui {
namespace {

constexpr int ConstraintsText = 511;

// An empty line counts as blank. The unsigned parameter matters because isspace() is undefined for
// negative values, which UTF-8 bytes can be as plain char.
bool blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

ConstrainDialog::ConstrainDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                                 ConstraintSet &constraints)
    : DialogBase(loader, 125, resources, owner), m_constraints(constraints), m_opened(constraints) {
    if (auto *edit = control<QPlainTextEdit>(ConstraintsText)) {
        // The edit ends its lines with LF; the constraints' text ends them with CR LF.
        edit->setPlainText(
            QString::fromStdString(constraints.dialogText()).remove(QLatin1Char('\r')));
        edit->setFocus();
    }
    adjustSize();
    if (owner)
        move(owner->frameGeometry().center() - rect().center());
}

bool ConstrainDialog::edit() {
    return exec() == QDialog::Accepted;
}

// Puts CR LF between the kept lines and none after the last: "a\n\n b\n" becomes "a\r\n b".
// Indentation survives, only whole blank lines go.
std::string ConstrainDialog::withoutBlankLines(const std::string &text) {
    std::string kept;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (!blank(line)) {
            if (!kept.empty())
                kept.append("\r\n");
            kept.append(line);
        }
        if (end == std::string_view::npos)
            break;
        // CR LF counts as one line end.
        const size_t next = rest.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        rest.remove_prefix(next);
    }
    return kept;
}

bool ConstrainDialog::canClose() {
    auto *edit = control<QPlainTextEdit>(ConstraintsText);
    const std::string text = edit ? edit->toPlainText().toStdString() : std::string();
    // The verdict of accept() decides whether the dialog may close.
    return m_constraints.accept(withoutBlankLines(text), platform::qt::HandleOf(this));
}

void ConstrainDialog::done(int result) {
    // Whatever ends the dialog but OK counts as Cancel.
    if (result != QDialog::Accepted)
        m_constraints = m_opened;
    DialogBase::done(result);
}

} // namespace orven::fittingui
