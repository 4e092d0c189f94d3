/*
 * Runs the dialog on working copies: m_shownType and m_shownMode follow the controls, and the
 * caller's type, mode and path are written in finish(), once canClose() has passed. The format
 * list and m_entryTypes are filled together, entry by entry, so an index in the box finds its type
 * there. A clicked file goes through detectType() to showType(), which selects the entry and sets
 * the mode buttons; a choice made by hand goes through chooseFormat(). The application's
 * CurrentFormat record is shared, not copied: it is handed to the library while the dialog is
 * still open and again in finish().
 */
#include "spectra/ui/spectrumfiledialog.h"

#include "spectra/ui/bytetext.h"
#include "spectra/ui/defineformatdialog.h"
#include "spectra/ui/formatsdialog.h"

#include "commands.h"
#include "editorwindow.h"
#include "guiresources.h"
#include "lfn/paths.h"
#include "shell/libraries.h"
#include "spectra/choicechecks.h"
#include "spectra/chosenspectra.h"
#include "spectra/filecheck.h"
#include "spectra/formatseditor.h"

#include "platform/profile.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include <array>

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

enum Control {
    Ok = 1,
    FileList = 102,
    Formats = 105,
    Transmission = 205,
    Fluorescence = 206,
    FormatList = 262,
};

constexpr int16_t UnknownType = 100;
constexpr int16_t FirstModeType = 107; // files with currents and the user formats
// Cuts only the text shown. The type comes from m_entryTypes, so two names that look alike after
// the cut still stay distinct.
constexpr int FormatListTextLength = 50;
// Applied both when the list is filled and when a format is read, so both work on the same text.
constexpr size_t UserFormatTextLength = 127;
constexpr const char *WrongFormat = "Wrong data file format";

// fillFormatList() walks the table twice, for types below and then above the user range; a type
// inside that range would be listed by neither pass.
struct BuiltInType {
    int16_t type;
    const char *name;
};

// Types 108 … 111 have no name of their own and are never offered.
constexpr std::array<BuiltInType, 10> BuiltInTypes = {{
    {101, "Two-column file: k,chi"},
    {102, "Two-column file: E,mu"},
    {103, "FEFFnnnn.dat"},
    {104, "FEFF xmu.dat"},
    {105, "Three-column file: k,amp,ph"},
    {106, "f(e{=E-E0})"},
    {107, "Three-column file: E,i0,i1"},
    // The types read by their column names, listed after the user formats.
    {orven::XdiType, orven::XdiFormat},
    {orven::LabelledType, orven::LabelledFormat},
    {orven::AthenaType, orven::AthenaFormat},
}};

bool isUserFormat(int type) {
    return type >= orven::FirstUserFormatType && type <= orven::LastUserFormatType;
}

// A view into the application's own bytes, not a copy: whatever is written through it changes
// CurrentFormat at once. The buffer must be large enough and suitably aligned for a UserFormat.
UserFormat &currentFormat(orven::AppState &app) {
    return *reinterpret_cast<UserFormat *>(app.CurrentFormat.data());
}

// A radio button that shows nothing chosen: an exclusive one cannot be unchecked by itself.
void uncheck(QRadioButton *radio) {
    if (!radio)
        return;
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    // Exclusive again, so that a later click on one button clears the other.
    radio->setAutoExclusive(true);
}

// Keys count from 1, so FirstUserFormatType reads key 1; `type` must be a user format. The file is
// read on each call, so edits made meanwhile are seen.
std::string userFormatText(const std::string &formatsPath, int type) {
    return platform::ReadProfileString(formatsPath, orven::FormatsSection,
                                       orven::FormatKey(type - orven::FirstUserFormatType + 1),
                                       orven::NoFormat)
        .substr(0, UserFormatTextLength);
}

} // namespace

// `type`, `modeTF` and `path` are kept as references and must outlive the dialog.
SpectrumFileDialog::SpectrumFileDialog(const DialogContext &context, QWidget *owner, bool addMode,
                                       const orven::TypeSet &allowed, int16_t &type,
                                       int16_t &modeTF, std::string &path)
    : DataFileDialog(context, addMode ? 100 : 101, owner, path), m_allowed(allowed),
      m_addMode(addMode), m_type(type), m_modeTF(modeTF), m_path(path), m_shownType(type),
      m_shownMode(modeTF) {
    if (addMode)
        if (auto *list = control<QListWidget>(FileList))
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (auto *box = control<QComboBox>(FormatList))
        box->setMaxVisibleItems(20);
    // The list must be filled before showType(), which looks the type up in m_entryTypes.
    fillFormatList();
    showType(type);
    // Formats can be defined whenever user formats are allowed, also before the first one.
    if (QWidget *formats = control(Formats))
        formats->setEnabled(allowsUserFormats());
    if (auto *tr = control<QRadioButton>(Transmission))
        tr->setChecked(modeTF == 1);
    if (auto *fl = control<QRadioButton>(Fluorescence))
        fl->setChecked(modeTF == 2);
    // Needed again after the direct checks above, which ignore the type: with type 101 and mode 1,
    // Transmission has just been checked, and this clears and disables it.
    updateModeButtons();
}

// One bit per type, eight to an element: type 107 is bit 3 of element 13 (13 * 8 + 3). The range
// test comes first because it guards the index.
bool SpectrumFileDialog::allows(int type) const {
    return type >= 0 && type < 256 &&
           (m_allowed[static_cast<size_t>(type / 8)] & (1u << (type % 8))) != 0;
}

bool SpectrumFileDialog::allowsUserFormats() const {
    for (int t = orven::FirstUserFormatType; t <= orven::LastUserFormatType; ++t)
        if (allows(t))
            return true;
    return false;
}

bool SpectrumFileDialog::defineFormat(const std::string &path) {
    // The question comes last, so the user is asked only if user formats are allowed and the
    // file's type text is the unknown one.
    if (!allowsUserFormats() || orven::UnknownTypeText(path) != orven::UnknownFormatText ||
        message(std::string(orven::UnknownFormatText) + orven::DefineFormatQuestion,
                orven::FileNameOf(path), Icon::Exclamation, Buttons::YesNo) != Answer::Yes)
        return false;
    std::optional<orven::DefinedType> defined = DefineFormatFor(context(), this, path);
    if (!defined)
        return false;
    fillFormatList();
    // Set before showType(), which checks the mode buttons from it.
    m_shownMode = defined->modeTF;
    showType(defined->type);
    // showType() falls back to "unknown" if the new type is not listed, for example because its
    // position is not allowed; the comparison detects that.
    return m_shownType == defined->type;
}

void SpectrumFileDialog::fillFormatList() {
    auto *box = control<QComboBox>(FormatList);
    // Entry 0 is "unknown" and exists even without a list box, so showType() can always fall back
    // to it.
    m_entryTypes.assign(1, UnknownType);
    if (box) {
        box->clear();
        box->addItem(QStringLiteral("unknown"));
    }
    auto add = [&](int16_t type, const QString &name) {
        m_entryTypes.push_back(type);
        if (box)
            box->addItem(name.left(FormatListTextLength));
    };
    for (const BuiltInType &t : BuiltInTypes)
        if (t.type < orven::FirstUserFormatType && allows(t.type))
            add(t.type, QString::fromLatin1(t.name));
    const platform::Profile formats = platform::Profile::load(context().app.FormatsPath);
    for (int n = 1; n <= orven::UserFormatPositions; ++n) {
        const std::string text =
            formats.text(orven::FormatsSection, orven::FormatKey(n), orven::NoFormat)
                .substr(0, UserFormatTextLength);
        // The first free position ends the list: with keys 1, 2 and 4 defined, only 1 and 2 are
        // considered.
        if (text == orven::NoFormat)
            break;
        // The type follows the key's position, not the entry's: a format skipped below still uses
        // up its number. This is the inverse of userFormatText().
        const int16_t type = static_cast<int16_t>(orven::FirstUserFormatType - 1 + n);
        if (allows(type) && text.find(orven::FormatSeparator) != std::string::npos)
            add(type, spectra_ui::DisplayText(orven::FormatNameOf(text)));
    }
    for (const BuiltInType &t : BuiltInTypes)
        if (t.type > orven::LastUserFormatType && allows(t.type))
            add(t.type, QString::fromLatin1(t.name));
}

void SpectrumFileDialog::showType(int16_t type) {
    size_t entry = 0;
    for (size_t i = 1; i < m_entryTypes.size(); ++i)
        if (m_entryTypes[i] == type)
            entry = i;
    if (auto *box = control<QComboBox>(FormatList))
        box->setCurrentIndex(static_cast<int>(entry));
    // Taken from the table rather than from `type`: 108 is not listed, so entry 0 is selected and
    // the shown type becomes 100.
    m_shownType = m_entryTypes[entry];
    updateModeButtons();
}

// m_shownMode is left alone while the buttons are cleared, so going from type 107 to 101 and back
// restores the earlier choice.
void SpectrumFileDialog::updateModeButtons() {
    auto *tr = control<QRadioButton>(Transmission);
    auto *fl = control<QRadioButton>(Fluorescence);
    const bool withCurrents = m_shownType >= FirstModeType;
    for (QRadioButton *radio : {tr, fl})
        if (radio)
            radio->setEnabled(withCurrents);
    if (withCurrents) {
        // Qt ignores unchecking the checked button of an exclusive group; when the mode changes
        // from 1 to 2, it is checking Fluorescence below that clears Transmission.
        if (tr)
            tr->setChecked(m_shownMode == 1);
        if (fl)
            fl->setChecked(m_shownMode == 2);
    } else {
        uncheck(tr);
        uncheck(fl);
    }
}

void SpectrumFileDialog::detectType() {
    auto determine = orven::Lib()._DETERMINETYPE;
    if (!determine)
        return;
    orven::AppState &app = context().app;
    // Starts as the shown type, which therefore stays if the library leaves it unchanged.
    int16_t type = m_shownType;
    const std::string path = browser().pathOf(browser().pathName());
    determine(m_allowed.data(), path.c_str(), app.SettingsPath.c_str(), app.FormatsPath.c_str(),
              &type, &currentFormat(app), 1, 0);
    showType(type);
}

void SpectrumFileDialog::fileClicked() {
    detectType();
}

void SpectrumFileDialog::chooseFormat(int entry) {
    // A combo box without a current entry reports -1.
    if (entry < 0 || static_cast<size_t>(entry) >= m_entryTypes.size())
        return;
    m_shownType = m_entryTypes[static_cast<size_t>(entry)];
    updateModeButtons();
    if (!isUserFormat(m_shownType))
        return;
    const std::string text = userFormatText(context().app.FormatsPath, m_shownType);
    auto read = orven::Lib()._CANREADUSERFORMAT;
    // A failure only warns; the chosen type stays selected. A missing library function gives the
    // same message.
    if (!read || !read(text.c_str(), &currentFormat(context().app)))
        message(WrongFormat, spectra_ui::DisplayText(text).toStdString(), Icon::Exclamation);
}

void SpectrumFileDialog::editFormats() {
    FormatsDialog formats(context(), this, m_shownType);
    if (formats.exec() != QDialog::Accepted)
        return;
    // Positions may have changed in the editor, so the list is rebuilt before detection looks its
    // result up in it.
    fillFormatList();
    detectType();
    showPathName();
}

bool SpectrumFileDialog::checkColumns(const std::string &path) {
    const orven::ColumnCheck check = orven::CheckColumns(path, m_shownType);
    switch (check.status) {
    case orven::ColumnCheck::Passed:
        return true;
    case orven::ColumnCheck::WrongFormat:
        message(WrongFormat, "Error", Icon::Exclamation);
        return false;
    // Refused without a message from here.
    case orven::ColumnCheck::OutOfRange:
        return false;
    case orven::ColumnCheck::NotAscending:
        if (message(orven::NotAscendingQuestion(check.row), "Error", Icon::Exclamation,
                    Buttons::YesNo) == Answer::Yes)
            // The editor's lines count from 1: the line before the row is line `row`.
            EditorWindow::open(this, path, context().resources.NormalFont, check.row);
        // The file is refused whatever the answer; Yes only opens it for correction.
        return false;
    }
    return false;
}

bool SpectrumFileDialog::canClose() {
    // The common check comes first, so that a directory typed while the format is still
    // unknown is entered.
    if (!FileDialog::canClose())
        return false;
    if (!orven::PathExists(chosenPath()))
        return false;
    // A file no format knows may get one of its own.
    if (m_entryTypes.size() > 1 && m_shownType == UnknownType && !defineFormat(chosenPath()))
        return false;
    // With neither button checked, as for types below 107, m_shownMode keeps its value.
    if (auto *tr = control<QRadioButton>(Transmission); tr && tr->isChecked())
        m_shownMode = 1;
    if (auto *fl = control<QRadioButton>(Fluorescence); fl && fl->isChecked())
        m_shownMode = 2;
    // Last, because defineFormat() may have changed the shown type that decides the check.
    return checkColumns(chosenPath());
}

void SpectrumFileDialog::finish() {
    // The spectra of a user format are made by the record of that format.
    auto read = orven::Lib()._CANREADUSERFORMAT;
    if (isUserFormat(m_shownType) && read)
        read(userFormatText(context().app.FormatsPath, m_shownType).c_str(),
             &currentFormat(context().app));
    if (m_addMode) {
        std::vector<std::string> paths = selectedPaths();
        // With one file or none selected in the list, the chosen path counts, not the selection.
        if (paths.size() <= 1)
            paths.assign(1, chosenPath());
        orven::AppendChosenSpectra(context().app, paths, m_shownType);
    }
    // Written before accept(), so the caller finds the results when the dialog returns.
    m_type = m_shownType;
    m_modeTF = m_shownMode;
    m_path = chosenPath();
    accept();
}

void SpectrumFileDialog::onCommand(int id, int code) {
    switch (id) {
    case Ok:
        if (code == gui::Clicked && canClose())
            finish();
        // Other notifications of the controls handled here end here too and do not reach the base
        // class.
        return;
    case FormatList:
        if (code == gui::SelectionChanged || code == gui::DoubleClicked)
            if (auto *box = control<QComboBox>(FormatList))
                chooseFormat(box->currentIndex());
        return;
    case Formats:
        if (code == gui::Clicked)
            editFormats();
        return;
    case Transmission:
    case Fluorescence:
        if (code == gui::Clicked)
            m_shownMode = id == Transmission ? 1 : 2;
        return;
    default:
        DataFileDialog::onCommand(id, code);
    }
}
