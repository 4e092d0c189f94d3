/*
 * Lets the user describe the columns of a data file and stores the result as a user format. The
 * constructor reads a preview, fills the table and lists from it and shows a suggested choice;
 * from then on the controls themselves hold the choice, and choice() reads them back whenever it
 * is needed. Each change of a column, unit or signal control passes through onCommand to
 * showSignal, which refreshes the labels and the summary. On OK, canClose stores the format and
 * keeps its type and mode for DefineFormatFor to return.
 */
#include "spectra/ui/defineformatdialog.h"

#include "spectra/ui/bytetext.h"

#include "commands.h"
#include "lfn/paths.h"
#include "shell/startup.h"

#include "platform/messages.h"
#include "qtplatform.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

using orven::ColumnChoice;
using orven::Signal;
using spectra_ui::DisplayText;

namespace {

enum Control {
    FileLabel = 50,
    HeaderText = 51,
    Rows = 52,
    Name = 53,
    Energy = 54,
    EnergyUnit = 55,
    Transmission = 56,
    Fluorescence = 57,
    Mu = 58,
    I0 = 59,
    Signal1 = 60,
    Signal1Label = 61,
    I0Label = 62,
    Reference = 63,
    Summary = 64,
};

constexpr int DefineFormatResource = 139;
constexpr int ShownHeaderLines = 6;
constexpr int KeVEntry = 1;

// "Col3  itrans": a column as the lists name it.
QString columnEntry(const orven::DataFilePreview &p, size_t c) {
    // Columns count from 0 in the code and from 1 on screen: c = 2 gives "Col3".
    QString entry = QStringLiteral("Col%1").arg(c + 1);
    if (p.labelled)
        entry += QStringLiteral("  ") + DisplayText(p.labels[c]);
    return entry;
}

// Gives -1 both for a missing list and for one with nothing selected; choice() has to cope with
// that value.
int selected(const DialogBase &d, int id) {
    auto *box = d.control<QComboBox>(id);
    return box ? box->currentIndex() : -1;
}

void select(DialogBase &d, int id, int index) {
    if (auto *box = d.control<QComboBox>(id))
        box->setCurrentIndex(index);
}

bool checked(const DialogBase &d, int id) {
    auto *radio = d.control<QRadioButton>(id);
    return radio && radio->isChecked();
}

} // namespace

DefineFormatDialog::DefineFormatDialog(const DialogContext &context, QWidget *owner,
                                       const std::string &path)
    : DialogBase(context.loader, DefineFormatResource, context.resources, owner),
      m_context(context), m_preview(orven::PreviewDataFile(path)) {
    if (auto *file = control<QLabel>(FileLabel))
        file->setText(QStringLiteral("file: ") + DisplayText(path));
    // Without a preview the dialog stays unfilled. DefineFormatFor asks hasPreview() before
    // running it, and the other methods that dereference m_preview rely on that check.
    if (!m_preview)
        return;
    fillPreview();
    fillColumnLists();
    const ColumnChoice suggested = orven::SuggestedChoice(*m_preview, orven::FileNameOf(path));
    // Set before showChoice, which ends in choice(): the name box is compared there with m_name to
    // recover the original bytes of a name that is not UTF-8.
    m_name = suggested.name;
    showChoice(suggested);
    adjustSize();
    if (owner)
        placeAt(owner->frameGeometry().center() - rect().center());
}

void DefineFormatDialog::fillPreview() {
    const orven::DataFilePreview &p = *m_preview;
    if (auto *header = control<QPlainTextEdit>(HeaderText)) {
        QStringList lines;
        const size_t first =
            p.headerLines.size() > ShownHeaderLines ? p.headerLines.size() - ShownHeaderLines : 0;
        for (size_t k = first; k < p.headerLines.size(); ++k)
            lines.push_back(DisplayText(p.headerLines[k]));
        header->setPlainText(lines.join(QLatin1Char('\n')));
        // The lines just above the rows, the label line last, are the ones in view.
        header->setMaximumHeight(header->fontMetrics().lineSpacing() * (ShownHeaderLines - 1) +
                                 2 * (header->frameWidth() + 4));
        // The box is about one line lower than the six lines it may hold, so it is scrolled to its
        // end to bring the last one into view.
        header->moveCursor(QTextCursor::End);
        header->ensureCursorVisible();
    }
    auto *table = control<QTableWidget>(Rows);
    if (!table)
        return;
    table->setColumnCount(static_cast<int>(p.columns));
    table->setRowCount(static_cast<int>(p.rows.size()));
    QStringList headers;
    // The two spaces of the entry become a line break, which puts the label under the column
    // number in the table's header.
    for (size_t c = 0; c < p.columns; ++c)
        headers.push_back(columnEntry(p, c).replace(QStringLiteral("  "), QStringLiteral("\n")));
    table->setHorizontalHeaderLabels(headers);
    // A row may be shorter or longer than the number of columns: missing cells stay empty and
    // surplus values are not shown.
    for (size_t r = 0; r < p.rows.size(); ++r)
        for (size_t c = 0; c < p.rows[r].size() && c < p.columns; ++c)
            table->setItem(static_cast<int>(r), static_cast<int>(c),
                           new QTableWidgetItem(QString::number(p.rows[r][c], 'g', 8)));
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->resizeColumnsToContents();
}

void DefineFormatDialog::fillColumnLists() {
    const orven::DataFilePreview &p = *m_preview;
    for (int id : {Energy, I0, Signal1, Reference}) {
        auto *box = control<QComboBox>(id);
        if (!box)
            continue;
        box->clear();
        // The extra first entry shifts this list by one against the column numbers: entry 0 means
        // no reference and column 2 is entry 3. showChoice adds the one and choice() takes it off
        // again.
        if (id == Reference)
            box->addItem(QStringLiteral("none"));
        for (size_t c = 0; c < p.columns; ++c)
            box->addItem(columnEntry(p, c));
    }
}

// Writes a choice into the controls, the inverse of choice(). showSignal comes last because it
// reads the controls back and needs them all set.
void DefineFormatDialog::showChoice(const ColumnChoice &c) {
    if (auto *name = control<QLineEdit>(Name))
        name->setText(DisplayText(c.name));
    select(*this, Energy, c.energy);
    select(*this, EnergyUnit, c.keV ? KeVEntry : 0);
    const int radio = c.signal == Signal::Transmission   ? Transmission
                      : c.signal == Signal::Fluorescence ? Fluorescence
                                                         : Mu;
    if (auto *button = control<QRadioButton>(radio))
        button->setChecked(true);
    select(*this, I0, c.i0);
    select(*this, Signal1, c.signal1);
    select(*this, Reference, c.reference + 1);
    showSignal();
}

// Builds the choice from the current state of the controls, with nothing cached in between, so the
// summary on screen and the format stored on OK come from the same reading.
ColumnChoice DefineFormatDialog::choice() const {
    ColumnChoice c;
    if (auto *name = control<QLineEdit>(Name))
        c.name = spectra_ui::BytesOfText(name->text(), m_name);
    // A list without a selection gives -1, which is raised to 0, so the first column stands in and
    // the index is not negative.
    c.energy = std::max(0, selected(*this, Energy));
    c.keV = selected(*this, EnergyUnit) == KeVEntry;
    // Transmission is the fallback: it results when neither of the other two buttons is checked,
    // including when they are missing from the form.
    c.signal = checked(*this, Fluorescence) ? Signal::Fluorescence
               : checked(*this, Mu)         ? Signal::Mu
                                            : Signal::Transmission;
    c.i0 = std::max(0, selected(*this, I0));
    c.signal1 = std::max(0, selected(*this, Signal1));
    // Undoes the shift made by the "none" entry: entry 0 gives -1, entry 3 gives column 2.
    c.reference = selected(*this, Reference) - 1;
    return c;
}

void DefineFormatDialog::showSignal() {
    const ColumnChoice c = choice();
    // The label is disabled together with its list, so that both look unused while the signal is
    // mu.
    for (int id : {I0, I0Label})
        if (QWidget *w = control(id))
            w->setEnabled(c.signal != Signal::Mu);
    if (auto *label = control<QLabel>(Signal1Label))
        label->setText(c.signal == Signal::Transmission   ? QStringLiteral("i1:")
                       : c.signal == Signal::Fluorescence ? QStringLiteral("f:")
                                                          : QStringLiteral("mu:"));
    if (auto *summary = control<QLabel>(Summary))
        summary->setText(DisplayText(orven::ChoiceSummary(c)));
}

void DefineFormatDialog::onCommand(int id, int code) {
    // The controls listed here affect the summary or the labels, whatever the notification code;
    // other ids, OK among them, go to the base class.
    switch (id) {
    case Energy:
    case EnergyUnit:
    case Transmission:
    case Fluorescence:
    case Mu:
    case I0:
    case Signal1:
    case Reference:
        showSignal();
        return;
    default:
        DialogBase::onCommand(id, code);
    }
}

// Stores the format while the dialog is still open, so that a failure leaves the user's choices on
// screen to be corrected.
bool DefineFormatDialog::canClose() {
    if (!m_preview)
        return false;
    const orven::DefinedFormat defined = orven::DefineFormat(*m_preview, choice());
    const orven::StoredFormat stored =
        orven::StoreUserFormat(m_context.app.FormatsPath, defined.fields);
    // Messages are shown whether or not the format was stored; only a type of 0 keeps the dialog
    // open.
    for (const orven::FormatMessage &m : stored.messages) {
        if (m.beep)
            platform::Beep();
        message(m.text, m.caption, platform::Icon::Exclamation);
    }
    if (stored.type == 0)
        return false;
    // Kept in members because the caller reads them after exec() has returned, when the choice has
    // already been turned into a format.
    m_type = stored.type;
    m_modeTF = defined.modeTF;
    return true;
}

std::optional<orven::DefinedType> DefineFormatFor(const DialogContext &context, QWidget *owner,
                                                  const std::string &path) {
    DefineFormatDialog dialog(context, owner, path);
    // Checked before exec(), so a file without numbers brings a message owned by the caller's
    // window and the empty dialog never appears.
    if (!dialog.hasPreview()) {
        platform::MessageBox(platform::qt::HandleOf(owner),
                             "The file holds no line of numbers to define a format by",
                             "Define a format", platform::Icon::Exclamation);
        return std::nullopt;
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return orven::DefinedType{dialog.type(), dialog.modeTF()};
}
