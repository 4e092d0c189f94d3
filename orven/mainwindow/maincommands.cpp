/*
 * Turns the notifications of the main window's controls into changes of the current spectrum's
 * parameters and into recalculations. onCommand offers an id first to the list commands, then to
 * the principal-component commands and the style buttons, and last to Table, whose entries name a
 * member function. A typical handler checks the notification, changes the parameters, refreshes
 * the enabling of its group and asks the presenter to recalculate from the earliest stage
 * affected. Handlers share the presenter's current spectrum and keep no copy of it, and some pass
 * work on by calling onCommand again.
 */
#include "maincommands.h"

#include "commands.h"
#include "controlids.h"
#include "fieldio.h"
#include "fittingcommands.h"
#include "grouprefresh.h"
#include "helptexts.h"
#include "spectrumtexts.h"
#include "stylebuttons.h"

#include "lfn/paths.h"
#include "processing/baseline.h"
#include "processing/correction.h"
#include "processing/deconvolution.h"
#include "processing/derivatives.h"
#include "processing/energies.h"
#include "processing/grid.h"
#include "processing/normalization.h"
#include "processing/recalculate.h"
#include "spectra/formula.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <algorithm>
#include <cstdlib>

namespace orven::mainwindow {
namespace {

// The arrows of a scroll-buttons control.
enum Arrow : int { Up = 1, Down = 2, ToLast = 3, ToFirst = 4 };

constexpr int16_t CorrectionFromFile = 1, CorrectionByFormula = 2;
constexpr int SmoothingParameterWidth = -12;
// Together the two offsets lead from a button to its flag: power 1 has button 491 and flag 6,
// since 491 - 490 + 5 = 6.
constexpr int PowerOffset = 490;  // power k has the button 490 + k
constexpr int FirstPowerFlag = 5; // flag k + 5 holds power k

bool clicked(int code) {
    return code == gui::Clicked;
}

// A double click in a list counts as a choice just as a changed selection does.
bool chosen(int code) {
    return code == gui::SelectionChanged || code == gui::DoubleClicked;
}

// The group of "deconvolution" and "convolution" as a run of the deconvolution reads and sets it.
class DeconvolutionGroup : public DeconvolutionControls {
public:
    // Keeps a reference to the presenter, so the object must not outlive it; startDeconvolution()
    // creates one for the length of a single run.
    explicit DeconvolutionGroup(MainPresenter &p) : m_p(p) {}
    std::optional<std::string> regularizerText() override {
        return m_p.view().text(id::Regularizer);
    }
    void showRegularizer(const std::string &text) override {
        WriteText(m_p.view(), id::Regularizer, text);
    }
    bool applyToCurrents() override { return m_p.view().isChecked(id::ApplyToCurrents); }
    bool applyToInitialSpectrum() override { return m_p.view().isChecked(id::ApplyToInitial); }
    // Checks the box as well as disabling it, so that applyToInitialSpectrum() answers true from
    // then on.
    void lockApplyToInitialSpectrum() override {
        m_p.view().setChecked(id::ApplyToInitial, true);
        m_p.view().setEnabled(id::ApplyToInitial, false);
    }
    std::string startCaption() override { return m_p.view().text(id::DeconvolutionStart); }
    void setStartCaption(const std::string &caption) override {
        WriteText(m_p.view(), id::DeconvolutionStart, caption);
    }
    void refresh() override { RefreshDeconvolution(m_p.view(), m_p.current()); }

private:
    MainPresenter &m_p;
};

} // namespace

// The first entry whose inclusive range holds the id wins, so a new range must not cover the id of
// a later entry. Handlers that serve several entries receive the id and tell the controls apart by
// it.
const MainCommands::Entry MainCommands::Table[] = {
    {id::SpectrumMenu, id::SpectrumMenu, &MainCommands::spectrumMenu},
    {id::FirstSpectrumItem, id::LastSpectrumItem, &MainCommands::spectrumItem},
    {id::SpectrumScroll, id::SpectrumScroll, &MainCommands::stepSpectrum},
    {id::HideOthers, id::HideOthers, &MainCommands::hideOthers},
    {id::HeaderScroll, id::HeaderScroll, &MainCommands::scrollHeader},
    {id::Apply, id::Apply, &MainCommands::apply},
    {id::Calibration, id::Calibration, &MainCommands::calibration},
    {id::MethodMuDer, id::MethodMuDer, &MainCommands::calibrationMethod},
    {id::MethodRefDer, id::MethodRefDer, &MainCommands::calibrationMethod},
    {id::MethodUser, id::MethodUser, &MainCommands::calibrationMethod},
    {id::ReferenceEnergy, id::ReferenceEnergy, &MainCommands::referenceEnergy},
    {id::SmoothRefScroll, id::SmoothRefScroll, &MainCommands::smoothReference},
    {id::ShowRef, id::ShowRef, &MainCommands::showReference},
    {id::ShowDerRef, id::ShowDerRef, &MainCommands::showReferenceDerivative},
    {id::Deconvolution, id::Deconvolution, &MainCommands::convDeconv},
    {id::Convolution, id::Convolution, &MainCommands::convDeconv},
    {id::ResponseOk, id::ResponseOk, &MainCommands::responseFormula},
    {id::DeconvolutionStart, id::DeconvolutionStart, &MainCommands::startDeconvolution},
    {id::ShowConvOfDeconv, id::ShowConvOfDeconv, &MainCommands::showConvOfDeconv},
    {id::NewGrid, id::NewGrid, &MainCommands::newGrid},
    {id::FirstPower, id::LastPower, &MainCommands::power},
    {id::ShowSubtracted, id::ShowSubtracted, &MainCommands::showSubtracted},
    {id::ManualCorrection, id::ManualCorrection, &MainCommands::manualCorrection},
    {id::Correction, id::Correction, &MainCommands::correction},
    {id::CorrectionKind, id::CorrectionKind, &MainCommands::correctionKind},
    {id::CorrectionFromFile, id::CorrectionFromFile, &MainCommands::correctionFromFile},
    {id::CorrectionFileChoice, id::CorrectionFileChoice, &MainCommands::correctionFileChoice},
    {id::CorrectionByFormula, id::CorrectionByFormula, &MainCommands::correctionByFormula},
    {id::CorrectionOk, id::CorrectionOk, &MainCommands::correctionFormula},
    {id::ShowCorrection, id::ShowCorrection, &MainCommands::showCorrection},
    {id::Normalize, id::Normalize, &MainCommands::normalize},
    {id::NormalizeKind, id::NormalizeKind, &MainCommands::normalizeKind},
    {id::BaseLine, id::BaseLine, &MainCommands::baseLine},
    {id::BaseLineKind, id::BaseLineKind, &MainCommands::baseLineKind},
    {id::BaseLineScroll, id::BaseLineScroll, &MainCommands::stepBaseLine},
    {id::SubtractBaseLine, id::SubtractBaseLine, &MainCommands::subtractBaseLine},
    {id::KnotLegend, id::KnotLegend, &MainCommands::knotLegend},
    {id::ShowI0, id::ShowI0, &MainCommands::showCurve},
    {id::ShowI1, id::ShowI1, &MainCommands::showCurve},
    {id::ShowMu, id::ShowMu, &MainCommands::showCurve},
    {id::ShowMuDer, id::ShowMuDer, &MainCommands::showCurve},
    {id::ShowMuDer2, id::ShowMuDer2, &MainCommands::showCurve},
    {id::SmoothDerScroll, id::SmoothDerScroll, &MainCommands::smoothDerivatives},
    {id::ManualCorrectionHelp, id::ManualCorrectionHelp, &MainCommands::help},
    {id::BaseLineHelp, id::BaseLineHelp, &MainCommands::help},
    {id::FitHelp, id::FitHelp, &MainCommands::help},
    {id::ResponseHelp, id::ResponseHelp, &MainCommands::help},
    {id::CorrectionHelp, id::CorrectionHelp, &MainCommands::help},
    {id::ConstraintHelp, id::ConstraintHelp, &MainCommands::help},
    {id::Fitting, id::FitRefine, &MainCommands::fitting},
    {id::Statistics, id::Statistics, &MainCommands::fitting},
};

MainCommands::MainCommands(MainPresenter &presenter, FileCommandHost *files)
    : m_p(presenter), m_pca(presenter) {
    // Without a file host there are no list commands, and onCommand skips them.
    if (files)
        m_list = std::make_unique<ListCommands>(presenter, *files);
}

void MainCommands::onCommand(int id, int code) {
    // With no spectrum to work on, adding and the project menu are the commands let through. The
    // handlers below can therefore use the current spectrum without checking for one.
    if (m_p.emptyState() && id != id::Add && id != id::ProjectMenu)
        return;
    if (m_list && m_list->onCommand(id, code))
        return;
    if (m_pca.onCommand(id, code))
        return;
    // Style buttons are recognised by lookup, not by a range in Table; styleButton() relies on
    // this test having succeeded.
    if (StyleButtonOf(id)) {
        styleButton(id, code);
        return;
    }
    for (const Entry &e : Table)
        if (id >= e.first && id <= e.last) {
            (this->*e.handler)(id, code);
            return;
        }
}

// Spectrum selection.

void MainCommands::spectrumMenu(int, int code) {
    if (!clicked(code))
        return;
    const SpectrumList &spectra = m_p.app().Spectra;
    // The chosen entry comes back through onCommand as if it had been clicked, which for a
    // spectrum's entry ends in spectrumItem(). A result of 0 means nothing was chosen.
    if (int command = view().popUpMenu(id::SpectrumMenu, SpectrumMenu(spectra, &s())))
        onCommand(command, gui::Clicked);
}

void MainCommands::spectrumItem(int id, int) {
    // The entries are numbered without gaps from FirstSpectrumItem, so the first one gives number
    // 1. A number beyond the list is ignored.
    const int number = id - id::FirstSpectrumItem + 1;
    if (number <= m_p.app().Spectra.count())
        m_p.selectSpectrum(number);
}

// Steps from the number in the field, which the user may have typed, not from the current
// spectrum. A field that holds no integer stops the command.
void MainCommands::stepSpectrum(int, int code) {
    std::optional<int16_t> typed = ReadInteger(view(), id::SpectrumNumber);
    if (!typed)
        return;
    const int count = m_p.app().Spectra.count();
    int number = *typed;
    switch (code) {
    case Up:
        ++number;
        break;
    case Down:
        --number;
        break;
    case ToLast:
        number = count;
        break;
    case ToFirst:
        number = 1;
        break;
    default:
        return;
    }
    // The ends are joined. With 5 spectra, Up from 5 gives 6 and so 1, and Down from 1 gives 0 and
    // so 5. A typed 40 followed by Down gives 39, which also becomes 1.
    if (number > count)
        number = 1;
    if (number < 1)
        number = count;
    m_p.selectSpectrum(number);
}

void MainCommands::hideOthers(int, int code) {
    if (!clicked(code))
        return;
    m_p.setOnlyCurrentVisible(!m_p.onlyCurrentVisible());
    m_p.recalculateCurrent(false, StageDerivatives, RedrawFull);
}

void MainCommands::scrollHeader(int, int code) {
    if (code == Up)
        view().scrollLines(id::HeaderText, -1);
    else if (code == Down)
        view().scrollLines(id::HeaderText, 1);
}

// Processing.

void MainCommands::apply(int, int code) {
    if (!clicked(code))
        return;
    // What Apply means depends on the field being edited: in a formula field it acts as that
    // field's own OK button, and elsewhere it recalculates the whole spectrum.
    switch (view().focusedControl()) {
    case id::ResponseFormula:
        onCommand(id::ResponseOk, gui::Clicked);
        return;
    case id::FitResponse:
        onCommand(id::FitResponseOk, gui::Clicked);
        return;
    // The fields of the fit all lead to the one OK button that takes over the formula together
    // with its settings.
    case id::FitFormula:
    case id::FitValue:
    case id::Fitting:
    case id::FitByValue:
    case id::FitByFunction:
    case id::FitFunctionSpectrum:
    case id::FitPercent:
        onCommand(id::FitFormulaOk, gui::Clicked);
        return;
    default:
        m_p.recalculateCurrent(true, StageFull, RedrawFull);
    }
}

void MainCommands::calibration(int, int code) {
    if (!clicked(code))
        return;
    SpectrumParams &p = params();
    // The sign is the switch and the size is the method: 2 becomes -2 when calibration goes off
    // and 2 again when it comes back. A value of 0 could not be switched on this way, so it must
    // not occur.
    p.WhereEnergy = static_cast<int16_t>(-p.WhereEnergy);
    // Without calibration the reference curves are hidden as well; switching it on again does not
    // bring them back.
    if (p.WhereEnergy < 1)
        p.vis_ref = p.vis_derref = false;
    // A field that cannot be read leaves the earlier energy in force.
    if (std::optional<double> energy = ReadReal(view(), id::ReferenceEnergy))
        p.ReperEnergy = *energy;
    RefreshCalibration(view(), s());
    m_p.recalculateCurrent(false, StageFull, RedrawFull);
}

void MainCommands::calibrationMethod(int id, int code) {
    if (!clicked(code))
        return;
    // The methods are stored as 1, 2 and 3. Being positive, each of them also switches calibration
    // on.
    params().WhereEnergy = id == id::MethodMuDer ? 1 : id == id::MethodRefDer ? 2 : 3;
    m_p.recalculateCurrent(false, StageFull, RedrawFull);
}

void MainCommands::referenceEnergy(int, int code) {
    const std::vector<std::string> &entries = m_p.referenceEnergies();
    // Runs twice for one choice: first for the selection, when it posts WriteChosenEnergy to
    // itself, then for that posted command, when it writes the field. The selection is read and
    // checked both times because it may have changed in between.
    const int chosenEntry = view().selection(id::ReferenceEnergy);
    if (chosenEntry < 0 || chosenEntry >= static_cast<int>(entries.size()))
        return;
    // The list writes the whole entry into the field after this command; the energy alone
    // follows once it has.
    if (chosen(code))
        view().postCommand(id::ReferenceEnergy, WriteChosenEnergy);
    else if (code == WriteChosenEnergy)
        view().setText(id::ReferenceEnergy,
                       EnergyOfEntry(entries[static_cast<size_t>(chosenEntry)]));
}

void MainCommands::smoothReference(int, int code) {
    // The step starts from the number in the field, so a typed value counts even if it was never
    // applied.
    std::optional<int16_t> passes = ReadInteger(view(), id::SmoothRef);
    if (!passes)
        return;
    int value = *passes;
    if (code == Up)
        ++value;
    else if (code == Down)
        --value;
    else if (code == ToFirst)
        value = 0;
    else
        return;
    // Down stops at 0 passes, and the field is rewritten to show the value really stored.
    params().SmoothRefDer = static_cast<int16_t>(std::max(0, value));
    WriteInteger(view(), id::SmoothRef, params().SmoothRefDer);
    // The derivative of the reference is computed anew here, before the recalculation redraws the
    // curves with the new number of passes.
    RefDerivative(s());
    m_p.recalculateCurrent(false, StageDerivatives, RedrawFull);
}

void MainCommands::showReference(int, int code) {
    if (clicked(code))
        toggleCurve(params().vis_ref, id::ShowRef, id::RefStyle, true);
}

void MainCommands::showReferenceDerivative(int, int code) {
    if (!clicked(code))
        return;
    SpectrumParams &p = params();
    p.vis_derref = view().isChecked(id::ShowDerRef);
    // The controls of the curve need both conditions: calibration switched on and the curve shown.
    SetEnabled(view(),
               {id::DerRefStyle, id::SmoothRefLabel, id::SmoothRefTimes, id::SmoothRef,
                id::SmoothRefScroll},
               p.WhereEnergy >= 1 && p.vis_derref);
    if (!m_p.graph().exists())
        return;
    // A curve that appears may lie outside the visible part, so the graph is told to show
    // everything; for one that disappears a repaint is enough.
    if (p.vis_derref)
        m_p.graph().command(id::ShowEverything);
    else
        m_p.graph().invalidate();
}

void MainCommands::convDeconv(int id, int code) {
    if (!clicked(code))
        return;
    const bool deconvolution = id == id::Deconvolution;
    const bool checked = view().isChecked(id);
    // The two boxes exclude each other, so the partner is cleared whichever way this one was
    // clicked. With both clear, neither operation is selected.
    view().setChecked(deconvolution ? id::Convolution : id::Deconvolution, false);
    // SelectConvDeconv records the choice, 1 for deconvolution and 2 for convolution, and reports
    // whether the curves have to be recalculated.
    const bool recalculate = SelectConvDeconv(s(), deconvolution ? 1 : 2, checked);
    RefreshDeconvolution(view(), s());
    if (recalculate)
        m_p.recalculateCurrent(false, StageFull, RedrawFull);
}

void MainCommands::responseFormula(int, int code) {
    const std::string text = view().text(id::ResponseFormula);
    if (!clicked(code) || text.empty() || !FormulaLengthAccepted(text, view().handle()))
        return;
    // The formula goes into the settings only after it has been accepted, and in the form that the
    // parameters now hold, so a rejected text is not offered again later.
    if (AcceptResponseFormula(params(), text, view().handle()))
        platform::WriteProfileString(m_p.app().SettingsPath, "Spectrum", "response formula",
                                     params().responseFormula.text);
}

void MainCommands::startDeconvolution(int, int code) {
    if (!clicked(code))
        return;
    // Gives the computation access to the controls without knowing the window. The recalculation
    // follows after Run has returned, when its result is in the spectrum.
    DeconvolutionGroup group(m_p);
    Run(s(), m_p.hooks(), group);
    m_p.recalculateCurrent(false, StageFull, RedrawFull);
}

void MainCommands::showConvOfDeconv(int, int code) {
    if (clicked(code))
        toggleCurve(params().vis_convOfDeconv, id::ShowConvOfDeconv, id::ConvOfDeconvStyle, true);
}

void MainCommands::newGrid(int, int code) {
    if (!clicked(code))
        return;
    SpectrumParams &p = params();
    p.Transf2NewGrid = view().isChecked(id::NewGrid);
    m_p.refreshNewGrid();
    if (p.Transf2NewGrid) {
        std::optional<double> first = ReadReal(view(), id::GridFirst);
        std::optional<double> step = ReadReal(view(), id::GridStep);
        if (!first || !step)
            return;
        // The typed values are tried on a copy of the parameters, so a grid that fails GridValid
        // does not overwrite the first energy and step in use.
        SpectrumParams grid = p;
        grid.EMinGrid = *first;
        grid.dENew = *step;
        if (!GridValid(grid))
            return;
        p.EMinGrid = grid.EMinGrid;
        p.dENew = grid.dENew;
    }
    // The correction curve belongs to the energies of the old grid, so it is marked as out of date
    // before the recalculation starts.
    m_p.markCorrectionChanged();
    m_p.recalculateCurrent(false, StageGrid, RedrawFull);
}

void MainCommands::power(int id, int code) {
    if (!clicked(code))
        return;
    Spectrum &spectrum = s();
    SpectrumParams &p = spectrum.Params;
    // Must be a reference: the next line flips the flag inside the parameters themselves.
    bool &flag = p.Background[static_cast<size_t>(id - PowerOffset + FirstPowerFlag)];
    flag = !flag;
    view().showPowers(p.Background);
    m_p.recalculateCurrent(false, StageBackground, RedrawFull);
    // Tested after the recalculation, so the value that counts is the one it leaves behind.
    // Without a pre-edge background there is nothing to subtract or to correct by hand, so both
    // options are cleared in the spectrum and in their boxes.
    if (!p.vis_preedge) {
        p.vis_preedge_subtr = false;
        spectrum.isManualCorrection = false;
        view().setChecked(id::ShowSubtracted, false);
        view().setChecked(id::ManualCorrection, false);
    }
    m_p.refreshPreedgeOptions();
}

void MainCommands::showSubtracted(int, int code) {
    if (!clicked(code))
        return;
    params().vis_preedge_subtr = view().isChecked(id::ShowSubtracted);
    m_p.refreshPreedgeOptions();
    m_p.recalculateCurrent(false, StageBackground, RedrawAll);
}

void MainCommands::manualCorrection(int, int code) {
    if (!clicked(code))
        return;
    // The check mark follows the extra point, which the graph window places or removes.
    view().setChecked(id::ManualCorrection, s().isManualCorrection);
    // Placing a new point requires the unsubtracted view, so the subtraction is switched off and
    // the curves are redrawn before the graph window is asked for the point. If a point exists
    // already, the view stays as it is.
    if (!s().isManualCorrection && params().vis_preedge_subtr) {
        params().vis_preedge_subtr = false;
        view().setChecked(id::ShowSubtracted, false);
        m_p.refreshPreedgeOptions();
        m_p.recalculateCurrent(false, StageBackground, RedrawAll);
    }
    if (m_p.graph().exists())
        m_p.graph().command(id::PlaceExtraPoint);
}

// The curve must be computed first, because the recalculation starts at the correction stage and
// applies it.
void MainCommands::computeCorrection() {
    ComputeCorrectionCurve(s(), m_p.hooks());
    m_p.recalculateCurrent(false, StageCorrection, RedrawAll);
}

void MainCommands::takeCorrectionFile(const std::string &path) {
    SetCorrectionFile(params(), path);
    WriteText(view(), id::CorrectionFileName, FileNameOf(path));
    // The whole path is stored, and chooseCorrectionFile() passes it to the next file dialog as
    // its starting filter.
    platform::WriteProfileString(m_p.app().SettingsPath, "Directories", "Correction", path);
}

// Returns true only when a file was picked. After false the caller has to ask CorrectionFile()
// whether an earlier file is still set.
bool MainCommands::chooseCorrectionFile() {
    const std::string filter =
        platform::ReadProfileString(m_p.app().SettingsPath, "Directories", "Correction", "*.dat");
    SpectrumParams &p = params();
    if (std::optional<std::string> path = view().chooseFile(filter)) {
        takeCorrectionFile(*path);
        return true;
    }
    // Cancel keeps a correction file that is set: only another one was to be chosen.
    if (CorrectionFile(p))
        return false;
    // With no file to fall back on, the correction is switched off and its kind becomes the
    // formula: the value is -2, so switching it on again selects kind 2 and not a missing file.
    p.muCorr = -CorrectionByFormula;
    view().setChecked(id::Correction, false);
    RefreshCorrection(view(), s());
    WriteText(view(), id::CorrectionFileName, "");
    return false;
}

void MainCommands::correction(int, int code) {
    if (!clicked(code))
        return;
    SpectrumParams &p = params();
    // The size of muCorr keeps the kind, 1 for a file and 2 for a formula, while the sign follows
    // the box. Switching off and on again returns to the same kind.
    const int16_t kind = static_cast<int16_t>(std::abs(p.muCorr));
    p.muCorr = view().isChecked(id::Correction) ? kind : static_cast<int16_t>(-kind);
    RefreshCorrection(view(), s());
    // With no curve computed yet, the switch changes nothing in the data, so recalculating is left
    // out.
    if (p.CorrectionCurve)
        m_p.recalculateCurrent(false, StageCorrection, RedrawAll);
}

void MainCommands::correctionKind(int, int code) {
    if (!chosen(code))
        return;
    params().TypeOfCorrection =
        static_cast<uint8_t>(std::max(0, view().selection(id::CorrectionKind)));
    if (params().CorrectionCurve)
        m_p.recalculateCurrent(false, StageCorrection, RedrawAll);
}

void MainCommands::correctionFromFile(int, int code) {
    if (!clicked(code))
        return;
    params().muCorr = CorrectionFromFile;
    RefreshCorrection(view(), s());
    // A file that is already set is used again without asking. If the user cancels when there is
    // none, the correction has been switched off, and the computation below runs with that state.
    if (!CorrectionFile(params()))
        chooseCorrectionFile();
    computeCorrection();
}

void MainCommands::correctionFileChoice(int, int code) {
    if (!clicked(code))
        return;
    // Leaves early when the dialog was cancelled and the earlier file is still in place, since
    // nothing has changed. A cancel with no file set has switched the correction off, which still
    // needs the recalculation.
    if (!chooseCorrectionFile() && CorrectionFile(params()))
        return;
    computeCorrection();
}

void MainCommands::correctionByFormula(int, int code) {
    if (!clicked(code))
        return;
    params().muCorr = CorrectionByFormula;
    RefreshCorrection(view(), s());
    computeCorrection();
}

void MainCommands::correctionFormula(int, int code) {
    const std::string text = view().text(id::CorrectionFormula);
    if (!clicked(code) || text.empty() || !FormulaLengthAccepted(text, view().handle()))
        return;
    // The text is parsed into a local formula first, so the parameters receive a new formula only
    // when it is well formed.
    Formula accepted;
    if (!SetFormula(accepted, text)) {
        platform::MessageBox(view().handle(), "Wrong formula format for the correction function",
                             "Error", platform::Icon::Exclamation);
        // After a wrong text the stored formula keeps its old wording but loses its compiled form.
        params().correctionFormula.compiled = CompiledFormula{};
        return;
    }
    params().correctionFormula = accepted;
    platform::WriteProfileString(m_p.app().SettingsPath, "Spectrum", "correction formula",
                                 accepted.text);
    computeCorrection();
}

void MainCommands::showCorrection(int, int code) {
    if (clicked(code))
        toggleCurve(params().vis_corr, id::ShowCorrection, id::CorrectionStyle,
                    params().muCorr > 0);
}

void MainCommands::normalize(int, int code) {
    if (!clicked(code))
        return;
    SpectrumParams &p = params();
    const int16_t kind = static_cast<int16_t>(std::abs(p.Normalize));
    p.Normalize = view().isChecked(id::Normalize) ? kind : static_cast<int16_t>(-kind);
    // Fitting the normalized curve needs both a fit and a normalization that are switched on.
    view().setEnabled(id::FitNormalize, p.Fitting >= 1 && p.Normalize >= 1);
    // The option is also cleared, not just disabled; otherwise the fit would go on asking for a
    // normalization that no longer exists.
    if (p.Normalize < 1) {
        p.FitNormalize = 0;
        view().setChecked(id::FitNormalize, false);
    }
    RefreshNormalization(view(), s());
    m_p.recalculateCurrent(true, StageNormalization, RedrawAll);
}

void MainCommands::normalizeKind(int, int code) {
    if (!chosen(code))
        return;
    const int index = view().selection(id::NormalizeKind);
    if (index < 0)
        return;
    // The list counts from 0 and the kinds from 1, so the first entry gives kind 1. The energy
    // field is rewritten only when ChooseNormalizeKind reports that the kind calls for it.
    if (ChooseNormalizeKind(params(), static_cast<int16_t>(index + 1)))
        WriteReal(view(), id::NormalizeAtE, params().NormalizeAtE, 3);
    RefreshNormalization(view(), s());
    m_p.recalculateCurrent(true, StageNormalization, RedrawAll);
}

void MainCommands::baseLine(int, int code) {
    if (!clicked(code))
        return;
    // Switches by the sign and so keeps the kind: 2 becomes -2 and later 2 again.
    params().BaseLine = static_cast<int16_t>(-params().BaseLine);
    RefreshBaseLine(view(), s());
    m_p.recalculateCurrent(false, StageBaseLine, RedrawFull);
}

void MainCommands::baseLineKind(int, int code) {
    if (!chosen(code))
        return;
    const int index = view().selection(id::BaseLineKind);
    if (index < 0)
        return;
    // A positive kind also means that the base line is on, so choosing from the list can switch it
    // on by itself.
    params().BaseLine = static_cast<int16_t>(index + 1);
    RefreshBaseLine(view(), s());
    m_p.recalculateCurrent(false, StageBaseLine, RedrawFull);
}

void MainCommands::stepBaseLine(int, int code) {
    if (code != Up && code != Down)
        return;
    SpectrumParams &p = params();
    // One field and one pair of arrows serve two values, so the kind of base line decides how the
    // text is read: as a whole number of knots or as a real smoothing parameter. Any other kind
    // ends the command without a change.
    if (p.BaseLine == BaseLineKnots) {
        std::optional<int16_t> knots = ReadInteger(view(), id::BaseLineValue);
        if (!knots)
            return;
        p.BaseLineNKnots = *knots;
        // The typed count is stored before the step, because StepKnotCount changes the count
        // inside the parameters. The field then shows the result, not simply the typed number plus
        // or minus one.
        StepKnotCount(p, code == Up ? 1 : -1);
        WriteInteger(view(), id::BaseLineValue, p.BaseLineNKnots);
    } else if (p.BaseLine == BaseLineSmoothingSpline) {
        std::optional<double> value = ReadReal(view(), id::BaseLineValue);
        if (!value)
            return;
        p.BaseLineReg = StepSmoothingParameter(*value, code == Up);
        WriteReal(view(), id::BaseLineValue, p.BaseLineReg, SmoothingParameterWidth);
    } else {
        return;
    }
    m_p.recalculateCurrent(false, StageBaseLine, RedrawFull);
}

void MainCommands::subtractBaseLine(int, int code) {
    if (!clicked(code))
        return;
    SpectrumParams &p = params();
    p.vis_baseline_subtr = view().isChecked(id::SubtractBaseLine);
    // The style applies to the base line as a curve of its own, so it is usable only while the
    // line is on and not subtracted.
    view().setEnabled(id::BaseLineStyle, !p.vis_baseline_subtr && p.BaseLine >= 1);
    m_p.recalculateCurrent(false, StageBaseLine, RedrawFull);
}

void MainCommands::knotLegend(int, int code) {
    // The legend itself does nothing; the box sends the user to the knots in the graph.
    if (clicked(code))
        platform::MessageBox(view().handle(),
                             "Click the right mouse button on the corresponding knot", "Not here",
                             platform::Icon::Exclamation);
}

void MainCommands::showCurve(int id, int code) {
    if (!clicked(code))
        return;
    SpectrumParams &p = params();
    const bool shown = view().isChecked(id);
    switch (id) {
    case id::ShowI0:
        p.vis_i0 = shown;
        view().setEnabled(id::I0Style, shown);
        break;
    case id::ShowI1:
        p.vis_i1 = shown;
        view().setEnabled(id::I1Style, shown);
        break;
    case id::ShowMu:
        p.vis_mu = shown;
        break;
    case id::ShowMuDer:
        p.vis_muDer = shown;
        break;
    // Stands for ShowMuDer2, the last of the five ids that Table sends here. Another curve added
    // to Table needs a case of its own, or it would switch the second derivative.
    default:
        p.vis_muDer2 = shown;
        break;
    }
    m_p.refreshCurvesShown();
    m_p.recalculateCurrent(false, StageDisplay, RedrawAll);
}

void MainCommands::smoothDerivatives(int, int code) {
    // Works like smoothReference(), from the number in the field and with 0 as the lower limit,
    // but needs no separate computation because the recalculation starts at the derivatives.
    std::optional<int16_t> passes = ReadInteger(view(), id::SmoothDer);
    if (!passes)
        return;
    int value = *passes;
    if (code == Up)
        ++value;
    else if (code == Down)
        --value;
    else if (code == ToFirst)
        value = 0;
    else
        return;
    params().SmoothMuDer = static_cast<int16_t>(std::max(0, value));
    WriteInteger(view(), id::SmoothDer, params().SmoothMuDer);
    m_p.recalculateCurrent(false, StageDerivatives, RedrawFull);
}

void MainCommands::styleButton(int id, int code) {
    if (!clicked(code))
        return;
    // The lookup is used without a test, so this method may be called only for ids that
    // StyleButtonOf knows; onCommand has checked that.
    const StyleButton button = *StyleButtonOf(id);
    // A reference into the parameters, so whatever editStyle changes is stored at once. The
    // button's caption and the graph are updated only if it returns true.
    LineSpec &style = params().style(button.curve);
    if (!view().editStyle(id, style, button.side))
        return;
    WriteText(view(), id, CaptionForm(style, button.side));
    invalidateGraph();
}

void MainCommands::help(int id, int code) {
    if (!clicked(code))
        return;
    if (std::optional<HelpText> help = HelpFor(id))
        platform::MessageBox(view().handle(), help->text, help->caption,
                             platform::Icon::Information);
}

void MainCommands::fitting(int id, int code) {
    // Until a fitting handler has been attached, the commands of the fit are ignored.
    if (m_fitting)
        m_fitting->onCommand(id, code);
}

// Shared steps.

void MainCommands::toggleCurve(bool &shown, int box, int style, bool styleUsable) {
    // Writes through the reference into the caller's parameter. Showing or hiding a curve changes
    // no data, so the graph is repainted without a recalculation.
    shown = view().isChecked(box);
    view().setEnabled(style, styleUsable && shown);
    invalidateGraph();
}

void MainCommands::invalidateGraph() {
    // The graph window may not exist at this moment, and then there is nothing to repaint.
    if (m_p.graph().exists())
        m_p.graph().invalidate();
}

} // namespace orven::mainwindow
