/*
 * Fills the controls from the format the editor shows and hands their contents back whenever the
 * user leaves that format. Choosing another name, New and OK each collect fields() and pass them
 * to m_editor; report shows the messages and tells whether the step went through, and only then is
 * another format shown or the file written. Up and Down reorder the names without collecting
 * anything. m_shown holds the bytes the controls were filled from, m_name the name being typed,
 * and m_showing makes onCommand ignore commands raised while the controls are filled.
 */
#include "spectra/ui/formatsdialog.h"

#include "spectra/ui/bytetext.h"

#include "commands.h"
#include "shell/startup.h"

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <array>

using spectra_ui::BytesOfText;
using spectra_ui::DisplayText;

namespace {

enum Control {
    NameBox = 307,
    New = 308,
    Energy = 309,
    I0 = 310,
    I1 = 311,
    Reference = 312,
    Word1 = 313,
    Word2 = 319,
    I1Formula = 320,
    SeparateColumns = 321,
    FirstColumn = 322,
    LastColumn = 323,
    Up = 325,
    Down = 326,
    Help = 800,
};

/// The header radio buttons of kinds 1 … 3 and their edits.
struct HeaderKindControls {
    int radio, edit;
};
// Position k belongs to header kind k + 1: kind 2 is entry 1, radio button 302 with edit 305.
constexpr std::array<HeaderKindControls, 3> HeaderKinds = {{{301, 304}, {302, 305}, {303, 306}}};

constexpr int Edits[] = {304, 305, 306,         Word1,      Word2,    Energy,
                         I0,  I1,  FirstColumn, LastColumn, Reference};
constexpr int Radios[] = {301, 302, 303, I1Formula, SeparateColumns};

constexpr int FormatsDialogResource = 138;

} // namespace

FormatsDialog::FormatsDialog(const DialogContext &context, QWidget *owner, int type)
    : DialogBase(context.loader, FormatsDialogResource, context.resources, owner),
      m_context(context), m_editor(platform::Profile::load(context.app.FormatsPath), type) {
    // The default completer of an editable combo box would complete a typed name to one already
    // listed.
    if (auto *box = control<QComboBox>(NameBox))
        box->setCompleter(nullptr);
    // The names go in first, because showFormat sets the text of an entry that must already exist.
    // m_name is still empty here, so the names all come from the editor.
    listNames();
    showFormat();
}

// Each text is converted together with the bytes its control was filled from. When no header radio
// button is checked, headerKind and headerText keep the defaults of FormatFields; otherwise the
// text comes from the checked kind's edit and the other two are ignored.
orven::FormatFields FormatsDialog::fields() const {
    auto text = [this](int id, const std::string &shown) {
        auto *edit = control<QLineEdit>(id);
        return edit ? BytesOfText(edit->text(), shown) : std::string();
    };
    auto checked = [this](int id) {
        auto *radio = control<QRadioButton>(id);
        return radio && radio->isChecked();
    };
    orven::FormatFields f;
    f.name = BytesOfText(m_name, m_shown.name);
    for (size_t k = 0; k < HeaderKinds.size(); ++k)
        if (checked(HeaderKinds[k].radio)) {
            f.headerKind = static_cast<int>(k) + 1;
            f.headerText = text(HeaderKinds[k].edit, m_shown.headerText);
        }
    f.uniqueWord1 = text(Word1, m_shown.uniqueWord1);
    f.uniqueWord2 = text(Word2, m_shown.uniqueWord2);
    f.energy = text(Energy, m_shown.energy);
    // Without this copy the unit read with the format would be missing from the fields handed to
    // the editor.
    f.energyUnit = m_shown.energyUnit;
    f.i0 = text(I0, m_shown.i0);
    f.separateColumns = checked(SeparateColumns);
    f.i1 = text(I1, m_shown.i1);
    f.firstColumn = text(FirstColumn, m_shown.firstColumn);
    f.lastColumn = text(LastColumn, m_shown.lastColumn);
    f.reference = text(Reference, m_shown.reference);
    return f;
}

void FormatsDialog::listNames() {
    auto *box = control<QComboBox>(NameBox);
    if (!box)
        return;
    // Adding to an emptied combo box makes entry 0 current; without the flag that could pass for
    // the user's choice and reach chooseFormat. The flag is a plain bool that is cleared at the
    // end, so listNames and showFormat must run one after the other, never nested.
    m_showing = true;
    box->clear();
    // The shown entry takes the typed name while there is one, since the editor does not have it
    // until the fields are collected. Callers that move to another format clear m_name first, or
    // the old name would land on the new entry.
    for (int i = 0; i < m_editor.count(); ++i)
        box->addItem(i == m_editor.shown() && !m_name.isEmpty() ? m_name
                                                                : DisplayText(m_editor.name(i)));
    box->setCurrentIndex(m_editor.shown());
    if (!m_name.isEmpty())
        box->setEditText(m_name);
    m_showing = false;
    updateMoveButtons();
}

void FormatsDialog::clearFormat() {
    for (int id : Edits)
        if (auto *edit = control<QLineEdit>(id))
            edit->clear();
    for (int id : Radios)
        if (auto *radio = control<QRadioButton>(id)) {
            // An exclusive radio button cannot be unchecked by itself.
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
}

void FormatsDialog::showFormat() {
    m_showing = true;
    clearFormat();
    std::optional<orven::FormatFields> f = m_editor.shownFields();
    m_shown = f ? *f : orven::FormatFields{};
    // A format that cannot be read still gets its name, while the other fields stay at their
    // defaults and the controls stay cleared.
    if (!f)
        m_shown.name = m_editor.name(m_editor.shown());
    m_name = DisplayText(m_shown.name);
    if (auto *box = control<QComboBox>(NameBox)) {
        box->setItemText(m_editor.shown(), m_name);
        box->setCurrentIndex(m_editor.shown());
        box->setEditText(m_name);
    }
    auto setText = [this](int id, const std::string &bytes) {
        if (auto *edit = control<QLineEdit>(id))
            edit->setText(DisplayText(bytes));
    };
    auto check = [this](int id) {
        if (auto *radio = control<QRadioButton>(id))
            radio->setChecked(true);
    };
    if (f) {
        // A header kind out of range is brought to the nearest one: 0 selects entry 0 (radio
        // button 301), 7 selects entry 2 (radio button 303).
        const HeaderKindControls &kind = HeaderKinds[static_cast<size_t>(
            std::clamp(f->headerKind, 1, static_cast<int>(HeaderKinds.size())) - 1)];
        check(kind.radio);
        setText(kind.edit, f->headerText);
        setText(Word1, f->uniqueWord1);
        setText(Word2, f->uniqueWord2);
        setText(Energy, f->energy);
        setText(I0, f->i0);
        check(f->separateColumns ? SeparateColumns : I1Formula);
        setText(I1, f->i1);
        setText(FirstColumn, f->firstColumn);
        setText(LastColumn, f->lastColumn);
        setText(Reference, f->reference);
    }
    m_showing = false;
    updateMoveButtons();
    // The message waits until the controls are filled and m_showing is off again.
    if (!f)
        message("Cannot read user format", "Error", platform::Icon::Exclamation);
}

void FormatsDialog::updateMoveButtons() {
    if (QWidget *up = control(Up))
        up->setEnabled(m_editor.canMoveUp());
    if (QWidget *down = control(Down))
        down->setEnabled(m_editor.canMoveDown());
}

// Messages are shown in order whether or not the outcome is ok, so a step can go through and still
// tell the user something.
bool FormatsDialog::report(const orven::FormatsOutcome &outcome) {
    for (const orven::FormatMessage &m : outcome.messages) {
        if (m.beep)
            platform::Beep();
        message(m.text, m.caption, platform::Icon::Exclamation);
    }
    return outcome.ok;
}

void FormatsDialog::chooseFormat(int position) {
    if (position == m_editor.shown())
        return;
    // fields() is read while the controls still hold the format being left; only the combo box has
    // moved on.
    if (report(m_editor.choose(position, fields()))) {
        m_name.clear();
        listNames();
        showFormat();
        return;
    }
    // The user stays on the format that could not be kept.
    listNames();
}

void FormatsDialog::headerEdited(int edit) {
    for (const HeaderKindControls &kind : HeaderKinds)
        if (kind.edit == edit)
            if (auto *radio = control<QRadioButton>(kind.radio))
                radio->setChecked(true);
}

void FormatsDialog::headerClicked(int radio) {
    for (const HeaderKindControls &kind : HeaderKinds)
        if (kind.radio == radio)
            if (QWidget *edit = control(kind.edit))
                edit->setFocus();
}

void FormatsDialog::onCommand(int id, int code) {
    if (m_showing)
        return;
    auto *box = control<QComboBox>(NameBox);
    switch (id) {
    case NameBox:
        // Picking another entry also changes the edit text, but by then the current index differs
        // from the shown one. With format 2 shown and 4 picked, m_name therefore keeps what was
        // typed for format 2, and chooseFormat can still collect it.
        if (code == gui::EditChangedText && box && box->currentIndex() == m_editor.shown())
            m_name = box->currentText();
        else if (code == gui::SelectionChanged && box)
            chooseFormat(box->currentIndex());
        return;
    case New:
        if (code == gui::Clicked && report(m_editor.addNew(fields()))) {
            m_name.clear();
            listNames();
            showFormat();
        }
        return;
    case Up:
    case Down:
        if (code == gui::Clicked) {
            if (id == Up)
                m_editor.moveUp();
            else
                m_editor.moveDown();
            // showFormat is not called: it would refill the controls from the editor and lose
            // edits not collected yet. m_name is kept for the same reason.
            listNames();
        }
        return;
    case 304:
    case 305:
    case 306:
        if (code == gui::EditChanged)
            headerEdited(id);
        return;
    case 301:
    case 302:
    case 303:
        if (code == gui::Clicked)
            headerClicked(id);
        return;
    case I1:
    case FirstColumn:
    case LastColumn:
        // Typing selects the radio button the edit belongs to: I1 selects I1Formula, either column
        // edit selects SeparateColumns.
        if (code == gui::EditChanged)
            if (auto *radio = control<QRadioButton>(id == I1 ? I1Formula : SeparateColumns))
                radio->setChecked(true);
        return;
    case I1Formula:
    case SeparateColumns:
        if (code == gui::Clicked)
            if (QWidget *edit = control(id == I1Formula ? I1 : FirstColumn))
                edit->setFocus();
        return;
    case Help:
        return;
    default:
        DialogBase::onCommand(id, code);
    }
}

bool FormatsDialog::canClose() {
    const std::string &path = m_context.app.FormatsPath;
    // The file is read again at OK, so the formats are put into its present contents and not into
    // those read when the dialog opened. A refusal by the editor or a failed write keeps the
    // dialog open with the edits in place.
    platform::Profile formats = platform::Profile::load(path);
    if (!report(m_editor.accept(fields(), formats)))
        return false;
    platform::WriteResult written = formats.save(path);
    if (!written) {
        message(platform::CannotWriteText(path, written), "Error", platform::Icon::Exclamation);
        return false;
    }
    return true;
}
