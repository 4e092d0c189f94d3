/*
 * Connects the controls of the statistics form with the Statistics object, the fitting workspace
 * and the map panel. An evaluation attaches the dialog to a spectrum, rebuilds the workspace, runs
 * the statistics and shows the results; detach ends that tie but leaves the results visible. User
 * actions arrive in onCommand, which offers them to the map panel first, then changes the settings
 * and usually calls refresh. The flag m_attached decides whether refresh recomputes anything and
 * whether the controls that act on the fit are enabled.
 */
#include "fitting/ui/statisticsdialog.h"

#include "fitting/corrfile.h"
#include "fitting/regularized.h"
#include "fitting/stattexts.h"
#include "fitting/ui/formcontrols.h"
#include "fitting/ui/ftestdialog.h"
#include "fitting/ui/greeklabels.h"
#include "fitting/ui/mappanel.h"
#include "fitting/ui/statisticstable.h"
#include "fitting/ui/waitcursor.h"
#include "spectra/numbers.h"

#include "commands.h"
#include "guiresources.h"
#include "qtplatform.h"

#include "platform/profile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include <filesystem>

namespace orven::fittingui {
namespace {

// The control ids of the form. The same numbers look up a control and identify its command in
// onCommand, so they have to agree with the form.
enum Control {
    Table = 700,
    TableSideways = 701,
    TableUpDown = 702,
    ShortView = 703,
    FullView = 704,
    CoefficientText = 705,
    CoefficientName = 706,
    Known = 708,
    Unknown = 709,
    Integrated = 711,
    Independent = 712,
    FromFile = 713,
    SetEqual = 714,
    EqualError = 715,
    PointsLabel = 717,
    ParametersLabel = 718,
    NuLabel = 719,
    Chi2Label = 720,
    Supreme = 721,
    FileName = 722,
    ChooseFile = 723,
    FTestButton = 724,
    SaveMatrix = 727,
    Regularizer = 729,
    MostProbable = 730,
    DeltaLabel = 731,
    Chi2TestLabel = 732,
    Trace = 733,
    PosteriorLabel = 734,
    AprioriList = 735,
    DifferencesMethod = 740,
    JacobianMethod = 741,
    MethodNote = 742,
};

// The regularization controls, shown only for the integrated errors.
constexpr int RegularizationControls[] = {728, 729, 730, 733, 734, 735, 736};

constexpr int SidewaysStep = 21;
constexpr int UpDownStep = 11;
constexpr int EqualErrorWidth = 12;

const QColor Green(0, 150, 0);
const QColor Red(212, 0, 0);
// Used for zero as well: showFigures shows ν in black only when it is above 0.
const QColor NegativeNu(220, 0, 0);

// An empty path gives the default settings without touching any file.
StatisticsSettings readSettings(const std::string &path) {
    if (path.empty())
        return {};
    return ReadStatisticsSettings(platform::Profile::load(path));
}

} // namespace

StatisticsDialog::StatisticsDialog(const StatisticsContext &context, QWidget *owner)
    : DialogBase(context.loader, 142, context.resources, owner), m_context(context),
      m_statistics(readSettings(context.settingsPath)) {
    setModal(false);
    // Closing destroys the dialog, so it has to be created with new, and a plain pointer to it
    // must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // With this constraint the layout fixes the dialog at its size hint, so the user cannot resize
    // it.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (QWidget *form = findChild<QWidget *>(QStringLiteral("dialog142"))) {
        for (int id : {DeltaLabel, Chi2TestLabel, PosteriorLabel})
            ReplaceControl(*form, id, new GreekLabel(id, form));
        // m_table stays null when the form is not found, which is why it is tested before each use
        // elsewhere.
        m_table = ReplaceControlWith(*form, Table, new StatisticsTable(context.resources, form));
    }
    if (m_table) {
        m_table->setTable(&m_statistics.table());
        // The signal gives column before row, as cell() takes them, but CorrelationNameText wants
        // row before column.
        connect(m_table, &StatisticsTable::cellHovered, this, [this](int column, int row) {
            const CurvatureTable &t = m_statistics.table();
            setText(CoefficientName, CorrelationNameText(t, row, column));
            setText(CoefficientText, CorrelationText(t.cell(column, row)));
        });
        connect(m_table, &StatisticsTable::hoverLeft, this, [this] {
            setText(CoefficientName, {});
            setText(CoefficientText, {});
        });
        connect(m_table, &StatisticsTable::copyDeltasRequested, this,
                &StatisticsDialog::copyDeltas);
    }
    // The a priori sizes are numbers typed into their lines; completing them from the other
    // lines would only get in the way.
    if (auto *sizes = control<QComboBox>(AprioriList))
        sizes->setCompleter(nullptr);
    // onCommand, evaluate and detach use m_map without a test, so the panel has to exist before
    // any of them runs.
    m_map = std::make_unique<MapPanel>(*this, m_context, m_statistics);
    applySettings();
    if (const auto &position = m_statistics.settings().position)
        placeAt(QPoint(position->first, position->second));
    refresh();
}

StatisticsDialog::~StatisticsDialog() {
    SilenceControls(*this);
    // Covers destruction without a completed done(): the workspace outlives the dialog and must
    // not keep its χ² function. After a normal close, detach has already cleared m_attached and
    // nothing is left to do.
    if (m_attached)
        m_context.workspace.setChi2Function({});
}

// Reads line edits only; a missing control or one of another kind gives an empty string, which
// ParseReal callers must be ready for.
std::string StatisticsDialog::text(int id) const {
    if (auto *edit = control<QLineEdit>(id))
        return edit->text().toStdString();
    return {};
}

// Tries a label first, then a line edit, and ignores an id that is neither, so callers need not
// know which kind the form uses.
void StatisticsDialog::setText(int id, const std::string &text) {
    const QString t = QString::fromStdString(text);
    if (auto *label = control<QLabel>(id))
        label->setText(t);
    else if (auto *edit = control<QLineEdit>(id))
        edit->setText(t);
}

void StatisticsDialog::setChecked(int id, bool checked) {
    if (auto *button = control<QAbstractButton>(id))
        button->setChecked(checked);
}

void StatisticsDialog::applySettings() {
    const StatisticsSettings &s = m_statistics.settings();
    // Only the value 1 means the full view; every other stored value falls back to the short one.
    setChecked(s.view == 1 ? FullView : ShortView, true);
    if (m_table) {
        m_table->setView(s.view == 1 ? TableView::Full : TableView::Short);
        m_table->setErrorKind(s.errorKind);
    }
    switch (s.errorKind) {
    case ErrorKind::Independent:
        setChecked(Independent, true);
        break;
    case ErrorKind::SupremeProjection:
        setChecked(Supreme, true);
        break;
    case ErrorKind::Integrated:
        setChecked(Integrated, true);
        break;
    }
    setChecked(s.errorsKnown ? Known : Unknown, true);
    setChecked(s.errorSource == ErrorSource::File ? FromFile : SetEqual, true);
    setChecked(MostProbable, s.mostProbable);
    setChecked(s.errorMethod == ErrorMethod::Jacobian ? JacobianMethod : DifferencesMethod, true);
    setText(Regularizer, RegularizationText(s.regularizer));
    setText(EqualError, ScientificText(s.equalError, EqualErrorWidth));
    // Only the last part of the path is shown, so "data/errors.dat" appears as "errors.dat"; the
    // settings keep the whole path.
    setText(FileName, std::filesystem::path(s.errorsFile).filename().string());
    showRegularization();
}

void StatisticsDialog::saveSettings() {
    if (m_context.settingsPath.empty())
        return;
    StatisticsSettings &s = m_statistics.settings();
    s.position = std::make_pair(pos().x(), pos().y());
    // The regularizer edit is not followed while typing but read here at the close. A text that is
    // not a number leaves the earlier value in place.
    if (const std::optional<double> c = ParseReal(text(Regularizer)))
        s.regularizer = *c;
    // The file is loaded afresh and then saved, so the statistics settings are written into its
    // present contents and not into a copy read when the dialog opened.
    platform::Profile profile = platform::Profile::load(m_context.settingsPath);
    WriteStatisticsSettings(profile, s);
    profile.save(m_context.settingsPath);
}

void StatisticsDialog::done(int result) {
    // A map being computed ends first; the dialog closes when it has.
    if (m_map && m_map->running()) {
        // The base class is not called, so the dialog stays open for now. onCommand looks at this
        // flag once the map panel's command returns and closes then.
        m_closeAfterRun = true;
        m_map->requestStop();
        return;
    }
    // Comes before the base class closes the dialog, because the position and the regularizer are
    // taken from the live window and its edit.
    saveSettings();
    // The workspace stays with the main window; a closed dialog has it form no χ².
    detach();
    DialogBase::done(result);
}

const Chi2Map &StatisticsDialog::map() const {
    return m_map->rules().map();
}

bool StatisticsDialog::busy() const {
    return m_map && m_map->running();
}

// The order matters: the workspace is rebuilt from the spectrum before the statistics open on it,
// the point errors are read before the first refresh, and that refresh comes before asking whether
// χ² can be formed. When it cannot, the run is skipped but the dialog is still attached and shown.
void StatisticsDialog::evaluate(Spectrum &s) {
    WaitCursor wait;
    m_spectrum = &s;
    m_attached = true;
    m_map->setSpectrum(&s, true);
    FitWorkspace &w = m_context.workspace;
    const Window owner = platform::qt::HandleOf(this);
    w.rebuild(s, m_context.spectra, owner);
    m_statistics.open(w, m_context.constraints);
    // The remembered row belonged to the entries of the previous evaluation, and could now stand
    // for another parameter.
    m_aprioriRow = -1;
    // The point errors belong to the spectrum's energies: they are read for each evaluation.
    const StatisticsSettings &settings = m_statistics.settings();
    // The name "none" stands for no file chosen, so nothing is read for it.
    if (settings.errorSource == ErrorSource::File && settings.errorsFile != "none")
        readErrorsFile(settings.errorsFile);
    refresh();
    if (m_statistics.chi2Defined()) {
        StatisticsRun run{s,
                          m_context.spectra,
                          w,
                          m_context.constraints,
                          owner,
                          text(Regularizer),
                          [this](const std::string &name) {
                              // The run holds up the event loop, so an ordinary update would not
                              // be seen until it ended. repaint() draws the name at once.
                              setText(CoefficientName, name);
                              if (QWidget *label = control(CoefficientName))
                                  label->repaint();
                          }};
        m_statistics.evaluate(run);
        setText(CoefficientName, {});
        const RegularizationOutcome &r = m_statistics.regularization();
        // A constant chosen by the run is written back into the edit, from where saveSettings
        // later takes it.
        if (r.chosen) {
            setText(Regularizer, RegularizationText(r.constant));
            setChecked(MostProbable, true);
        }
        // Without a completed regularization the field is emptied, so that no trace from an
        // earlier evaluation remains.
        setText(Trace, r.done ? RegularizationText(r.trace) : std::string());
        setText(MethodNote, m_statistics.errorMethodNote());
    }
    if (m_table)
        m_table->setTable(&m_statistics.table());
    m_map->entriesChanged();
    // The first refresh came before the run; this one brings the figures, the a priori sizes and
    // the table up to date with its results.
    refresh();
    show();
    raise();
}

void StatisticsDialog::refresh() {
    // Once detached, the statistics are not recomputed, since the workspace may by then serve
    // another spectrum. The figures already held are just shown again.
    if (m_attached)
        m_statistics.refresh(m_context.workspace, m_context.constraints, text(EqualError));
    showFigures();
    fillAprioriSizes();
    if (m_table)
        m_table->update();
}

void StatisticsDialog::showFigures() {
    const Degrees &d = m_statistics.degrees();
    setText(PointsLabel, std::to_string(d.points));
    setText(ParametersLabel, std::to_string(d.parameters));
    setText(NuLabel, std::to_string(d.nu));
    SetTextColour(control(NuLabel), d.nu > 0 ? QColor(Qt::black) : NegativeNu);
    showChi2();
}

void StatisticsDialog::showChi2() {
    const double chi2 = m_statistics.shownChi2();
    setText(Chi2Label, Chi2Text(chi2));
    QColor colour = palette().color(QPalette::WindowText);
    switch (Chi2ColourOf(m_statistics.settings().errorsKnown, chi2, m_statistics.criticalChi2())) {
    case Chi2Colour::Green:
        colour = Green;
        break;
    case Chi2Colour::Red:
        colour = Red;
        break;
    case Chi2Colour::Default:
        break;
    }
    SetTextColour(control(Chi2Label), colour);
    // A negative value means there is no χ² to test. runFTest checks the same two conditions again
    // before it opens its dialog.
    if (QWidget *button = control(FTestButton))
        button->setEnabled(m_attached && chi2 >= 0);
}

void StatisticsDialog::fillAprioriSizes() {
    auto *combo = control<QComboBox>(AprioriList);
    if (!combo)
        return;
    combo->setEnabled(m_attached);
    // Stands in for the parameters when there is no spectrum or it has no list, so that
    // AprioriSizes can be called either way.
    const FitParameterList empty;
    const FitParameterList &parameters =
        m_spectrum && m_spectrum->Params.FitParameters ? *m_spectrum->Params.FitParameters : empty;
    const CurvatureTable &t = m_statistics.table();
    const std::vector<double> sizes = AprioriSizes(t, parameters);
    // Refilling the list sets its text; that is no edit of a size.
    m_fillingSizes = true;
    combo->clear();
    // Table entries count from 1 and the sizes from 0: row 1 takes sizes[0]. AprioriSizes must
    // therefore give at least one size for each entry.
    for (int row = 1; row <= t.count(); ++row)
        combo->addItem(
            QString::fromStdString(AprioriLine(t.entry(row), sizes[static_cast<size_t>(row - 1)])));
    // Restores the choice that clear() removed; -1 leaves no line selected.
    combo->setCurrentIndex(m_aprioriRow);
    m_fillingSizes = false;
}

// Writes a size typed into the combo box into the spectrum's own parameters. The list is not
// refilled here, since that would replace the text while the user is still typing.
void StatisticsDialog::aprioriEdited(const QString &text) {
    auto *combo = control<QComboBox>(AprioriList);
    if (m_fillingSizes || !m_attached || !combo || !m_spectrum || !m_spectrum->Params.FitParameters)
        return;
    // Typing into the line edits the line last chosen from the list.
    const int row = m_aprioriRow >= 0 ? m_aprioriRow : combo->currentIndex();
    const std::optional<double> size = AprioriSizeOf(text.toStdString());
    // A text without a usable size, common halfway through typing, is passed over and the
    // parameter keeps its last size.
    if (row < 0 || row >= m_statistics.table().count() || !size)
        return;
    const std::string &name = m_statistics.table().entry(row + 1).name;
    // A parameter's name is a single character, so it is made into a one-letter string to be
    // compared with the entry's name.
    for (FitParameter &p : *m_spectrum->Params.FitParameters)
        if (std::string(1, p.name) == name)
            p.aprioriSize = *size;
}

void StatisticsDialog::showRegularization() {
    const bool integrated = m_statistics.settings().errorKind == ErrorKind::Integrated;
    for (int id : RegularizationControls)
        if (QWidget *w = control(id))
            w->setVisible(integrated);
}

// Dispatches a control's command; code tells which arrow was pressed or what kind of change an
// edit or a list reports. Ids not handled by the map panel or the switch go on to the base class.
void StatisticsDialog::onCommand(int id, int code) {
    if (m_map->command(id, code)) {
        // A close asked for while a map was computed comes now that it has ended.
        if (m_closeAfterRun && !busy())
            close();
        return;
    }
    StatisticsSettings &s = m_statistics.settings();
    switch (id) {
    case ShortView:
    case FullView:
        // Acts only on a real change of view, so pressing the button of the view already shown
        // does not reset the scroll position.
        if (m_table && (id == FullView) != (m_table->view() == TableView::Full)) {
            s.view = id == FullView ? 1 : 0;
            if (id == ShortView)
                m_table->resetScroll();
            m_table->setView(id == FullView ? TableView::Full : TableView::Short);
        }
        return;
    case TableSideways:
    case TableUpDown:
        if (m_table && (code == 1 || code == 2)) {
            // The first arrow means right in the sideways pair but up in the other. Sideways, code
            // 1 scrolls by 21 and code 2 by -21; up and down, code 1 scrolls by -11 and code 2 by
            // 11.
            const bool forward = (id == TableSideways) == (code == 1);
            const int step = id == TableSideways ? SidewaysStep : UpDownStep;
            m_table->scrollBy(id == TableSideways ? (forward ? step : -step) : 0,
                              id == TableUpDown ? (forward ? step : -step) : 0);
        }
        return;
    case Independent:
    case Supreme:
    case Integrated:
        // Only selects which kind of error is displayed; no evaluation is started, and the
        // regularization controls appear or vanish with the choice.
        s.errorKind = id == Independent ? ErrorKind::Independent
                      : id == Supreme   ? ErrorKind::SupremeProjection
                                        : ErrorKind::Integrated;
        if (m_table)
            m_table->setErrorKind(s.errorKind);
        showRegularization();
        return;
    case Known:
        s.errorsKnown = true;
        refresh();
        return;
    case Unknown:
        // When the choice is turned down, the button the user has just pressed no longer matches
        // the settings, so the mark goes back to Known.
        if (!m_statistics.chooseUnknownErrors(platform::qt::HandleOf(this)))
            setChecked(Known, true);
        refresh();
        return;
    case FromFile:
        s.errorSource = ErrorSource::File;
        // The user is asked for a file only if none was named before; otherwise the earlier one is
        // used again.
        if (s.errorsFile == "none")
            chooseErrorsFile();
        refresh();
        return;
    case ChooseFile:
        chooseErrorsFile();
        refresh();
        return;
    case SetEqual:
        s.errorSource = ErrorSource::Equal;
        if (QWidget *edit = control(EqualError))
            edit->setFocus();
        refresh();
        return;
    case EqualError:
        // refresh reads the text of this edit itself, so each keystroke is followed by new
        // figures.
        if (code == gui::EditChanged)
            refresh();
        return;
    case MostProbable:
        if (auto *box = control<QAbstractButton>(MostProbable))
            s.mostProbable = box->isChecked();
        return;
    case DifferencesMethod:
    case JacobianMethod:
        // Read at the next evaluation, as the other choices are.
        s.errorMethod = id == JacobianMethod ? ErrorMethod::Jacobian : ErrorMethod::Differences;
        return;
    case AprioriList:
        if (auto *combo = control<QComboBox>(AprioriList)) {
            // The row is remembered at selection because the text typed afterwards has to be
            // assigned to it. Later refills of the list select it again.
            if (code == gui::SelectionChanged)
                m_aprioriRow = combo->currentIndex();
            else if (code == gui::EditChangedText)
                aprioriEdited(combo->currentText());
        }
        return;
    case FTestButton:
        runFTest();
        return;
    case SaveMatrix:
        saveCorrelationMatrix();
        return;
    default:
        DialogBase::onCommand(id, code);
    }
}

void StatisticsDialog::chooseErrorsFile() {
    std::string path;
    // A missing callback counts as a cancelled choice, and the file in use stays as it was.
    if (!m_context.files.chooseErrorsFile || !m_context.files.chooseErrorsFile(this, path))
        return;
    readErrorsFile(path);
}

void StatisticsDialog::readErrorsFile(const std::string &path) {
    if (!m_spectrum) {
        // Nothing to read the errors for yet: the file is taken when the dialog evaluates.
        m_statistics.settings().errorsFile = path;
    } else if (!m_statistics.chooseErrorsFile(path, *m_spectrum, platform::qt::HandleOf(this))) {
        // After a failed read the button returns to the equal errors, and the settings file is
        // changed at once instead of at the close.
        setChecked(SetEqual, true);
        if (!m_context.settingsPath.empty())
            platform::WriteProfileString(m_context.settingsPath, StatisticsSection, "ErrorsType",
                                         "1");
    }
    // The name comes from the settings and not from path, so the field shows the file the
    // statistics really hold, even after a failure.
    setText(FileName,
            std::filesystem::path(m_statistics.settings().errorsFile).filename().string());
}

void StatisticsDialog::copyDeltas() {
    QApplication::clipboard()->setText(
        QString::fromUtf8(CopyDeltasText(m_statistics.table(), m_statistics.settings().errorKind)));
}

void StatisticsDialog::saveCorrelationMatrix() {
    std::string path;
    if (!m_context.files.chooseSaveFile ||
        !m_context.files.chooseSaveFile(this, "correlation matrix", path))
        return;
    // Works on the table as it stands and needs no attachment, so the matrix of a detached dialog
    // can still be saved.
    const SavedFile saved = WriteCorrelationFile(path, m_statistics.table());
    if (!saved.ok)
        message(saved.message, "Error", platform::Icon::Exclamation);
}

void StatisticsDialog::runFTest() {
    if (!m_attached || m_statistics.shownChi2() < 0)
        return;
    StatisticsSettings &s = m_statistics.settings();
    const std::optional<double> level =
        RunFTest(m_context.loader, m_context.resources, this, s.significanceLevel,
                 m_statistics.shownChi2(), m_statistics.degrees().nu);
    // No level means the test was left without a result, and the stored significance level stays.
    // A new level is kept in the settings and followed by a refresh, so that the colour of χ² is
    // chosen again.
    if (!level)
        return;
    s.significanceLevel = *level;
    refresh();
}

// May be called repeatedly. m_attached has to be false before the last two calls, because they
// read it to disable the F-test button and the a priori list. m_spectrum is kept, and its
// parameters are still read here, so the spectrum must exist during the call.
void StatisticsDialog::detach() {
    if (m_attached)
        m_context.workspace.setChi2Function({});
    m_attached = false;
    m_map->setSpectrum(m_spectrum, false);
    showChi2();
    fillAprioriSizes();
}

void StatisticsDialog::spectrumChanged() {
    detach();
}

void StatisticsDialog::spectrumRemoved(const Spectrum *s) {
    // The removal of another spectrum only detaches the dialog; its own spectrum is still there,
    // and the results stay visible.
    if (s != m_spectrum) {
        detach();
        return;
    }
    detach();
    // Cleared only after detach, which still reads the spectrum's parameters, and before the
    // close, so that neither the dialog nor the panel keeps a pointer to an object about to go.
    m_spectrum = nullptr;
    m_map->setSpectrum(nullptr, false);
    close();
}

void StatisticsDialog::projectLoaded() {
    // Has to run while the old spectra still exist, since detach reads the parameters of the
    // present one.
    detach();
    m_spectrum = nullptr;
    m_map->setSpectrum(nullptr, false);
    close();
}

void StatisticsDialog::fitProgressed() {
    if (!m_attached || !m_statistics.chi2Defined())
        return;
    // The best vertex of the simplex: the smallest R of the base point and the free vertices.
    const FitWorkspace &w = m_context.workspace;
    // Row 0 is the base point, and the rows of fixed parameters are skipped. With R of 0.5 at the
    // base, 0.3 at a fixed row 1 and 0.4 at a free row 2, best becomes 2. On a tie the earlier row
    // stays.
    int best = 0;
    for (int row = 1; row <= w.count(); ++row)
        if (m_context.constraints.isFree(w.letter(row)) && w.R(row) < w.R(best))
            best = row;
    // The χ² of the workspace goes through shown() first, so that the value set is in the form the
    // dialog displays.
    m_statistics.setShownChi2(m_statistics.shown(w.chi2(best)));
    refresh();
}

} // namespace orven::fittingui
