/*
 * Keeps the controls of the main window, the graph and the current spectrum in step. The current
 * spectrum is held twice, as a pointer into the spectrum list and as a number counted from 1, and
 * both have to move together. Choosing a spectrum first runs showCurrentSpectrum, which may
 * correct the stored parameters, and then showParameters, which only copies them to the controls,
 * so the order matters. Recalculations pass through process, which carries the correction flag
 * from run to run and informs the observer. With no spectra left, a default spectrum stands in and
 * most controls are locked until leaveEmptyState.
 */
#include "mainpresenter.h"

#include "controlids.h"
#include "fieldio.h"
#include "grouprefresh.h"
#include "spectrumtexts.h"
#include "stylebuttons.h"

#include "processing/recalculate.h"

#include <cstdlib>

namespace orven::mainwindow {
namespace {

// A lower bound, not a single type: 107 and above offer the i0 and i1 curves.
constexpr int16_t FileTypeWithCurrents = 107;
// Compared with the absolute value of WhereEnergy, whose sign tells whether calibration is
// switched on.
constexpr int16_t MethodMuDerivative = 1, MethodReference = 2;
// Free to mean "none" because real spectrum numbers start at 1.
constexpr int NoSpectrum = 0;

// Switches a kind off without forgetting it: 2 becomes -2, while -2 and 0 stay as they are, so
// repeated calls do no harm.
int16_t negative(int16_t v) {
    return static_cast<int16_t>(-std::abs(v));
}

// The list index of a kind stored with its sign (negative: switched off), at least 0.
int kindIndex(int16_t kind) {
    // Kind 3 and kind -3 both give index 2; kind 0 would give -1 and is raised to 0.
    return std::max(0, std::abs(kind) - 1);
}

} // namespace

MainPresenter::MainPresenter(AppState &app, MainView &view, GraphDisplay &graph,
                             ProgressDisplay::Random random)
    : m_app(app), m_view(view), m_graph(graph), m_hooks(view, graph), m_progress(std::move(random)),
      m_onlyCurrentVisible(app.window.onlyCurrentVisible) {}

// The lists are filled before showParameters runs, because that selects their entries by index.
void MainPresenter::setUp(const std::vector<std::string> &energies) {
    m_energies = energies;
    m_view.setItems(id::ReferenceEnergy, energies);
    m_view.setItems(id::CorrectionKind, {"mu*f(E)"});
    m_view.setItems(id::NormalizeKind, {"via average post-edge", "at E=", "at the maximum"});
    m_view.setItems(id::BaseLineKind, {"knots", "sm spline"});
    m_view.setVisible(id::ShiftDelta, false);
    m_view.setVisible(id::Shift, false);
    m_view.setEnabled(id::AddSpecial, false);
    showParameters();
    WriteText(m_view, id::PCAComponents, "principal components  d");
    // Hands the stored settings back in, so the assignment there copies m_pca onto itself and the
    // call serves to bring the controls up to date.
    showPrincipalComponents(m_pca, {});
}

// The settings are taken over in every case, the shares only from a finished calculation;
// otherwise the earlier shares stay.
void MainPresenter::showPrincipalComponents(const PCASettings &settings, const PCAResult &result) {
    m_pca = settings;
    WriteText(m_view, id::PCASet, m_pca.PCASetString);
    m_view.setChecked(id::PCA, m_pca.on());
    RefreshPCA(m_view, m_pca.on());
    if (result.status == PCAStatus::Done)
        m_components.setShares(result.shares);
}

// Changes the parameters themselves, not just the controls, and can be repeated on each display.
// Kinds stored with a sign keep their choice for later, but ConvDeconv is set to 0 and loses its
// mode. Clearing HasReference also makes showCurrentSpectrum drop the reference curves and the
// reference method.
void MainPresenter::forceSpecialParameters(Spectrum &s) {
    SpectrumParams &p = s.Params;
    p.WhereEnergy = negative(p.WhereEnergy);
    s.HasReference = false;
    p.ConvDeconv = 0;
    p.Normalize = negative(p.Normalize);
    p.muCorr = negative(p.muCorr);
    p.Transf2NewGrid = false;
    p.vis_preedge = false;
    p.vis_preedge_subtr = true;
    p.Background.fill(false);
}

// Besides filling the controls, this brings parameters into line with what the spectrum can offer,
// so it must run before showParameters reads them.
void MainPresenter::showCurrentSpectrum() {
    Spectrum &s = current();
    SpectrumParams &p = s.Params;
    if (s.IsSpecial)
        forceSpecialParameters(s);
    const bool ordinary = !s.IsSpecial;
    SetEnabled(m_view,
               {id::Calibration, id::Deconvolution, id::Convolution, id::NewGrid, id::Correction,
                id::Normalize, id::PreedgeTitle},
               ordinary);
    for (int power = id::FirstPower; power <= id::LastPower; ++power)
        m_view.setEnabled(power, ordinary);
    m_view.showPowers(p.Background);
    EnablePreedgeOptions(m_view, s);
    m_view.setEnabled(id::BaseLine, true);

    WriteText(m_view, id::HeaderLine, HeaderLine(s));
    WriteText(m_view, id::HeaderText, s.HeaderText);
    // Both ends of the range count: first 11 and last 210 give 200 points.
    WriteInteger(m_view, id::PointCount, p.RangeLast - p.RangeFirst + 1);
    RefreshDeconvolution(m_view, s);

    const bool currents = s.FileType >= FileTypeWithCurrents;
    // The flags are cleared in the parameters too, so that showParameters does not tick the boxes
    // again.
    if (!currents)
        p.vis_i0 = p.vis_i1 = false;
    SetEnabled(m_view, {id::ShowI0, id::ShowI1}, currents);
    m_view.setChecked(id::ShowI0, p.vis_i0);
    m_view.setChecked(id::ShowI1, p.vis_i1);
    m_view.setEnabled(id::I0Style, p.vis_i0);
    m_view.setEnabled(id::I1Style, p.vis_i1);

    if (!s.HasReference) {
        p.vis_ref = p.vis_derref = false;
        SetEnabled(m_view, {id::ShowDerRef, id::ShowRef, id::MethodRefDer}, false);
        // Without a reference the method falls back to the derivative of mu with the sign kept: 2
        // becomes 1, and -2 becomes -1, so calibration that was off stays off.
        if (std::abs(p.WhereEnergy) == MethodReference) {
            p.WhereEnergy = p.WhereEnergy > 0 ? MethodMuDerivative : -MethodMuDerivative;
            m_view.setChecked(id::MethodMuDer, true);
            m_view.setChecked(id::MethodRefDer, false);
        }
    }
    // Tested after the fallback above; the method needs both calibration switched on and a
    // reference.
    m_view.setEnabled(id::MethodRefDer, p.WhereEnergy >= 1 && s.HasReference);

    showNumbers();
    m_view.showDeconvolutionStatistics(s);
}

void MainPresenter::showNumbers() {
    const int count = m_app.Spectra.count();
    WriteInteger(m_view, id::SpectrumNumber, m_currentNumber);
    WriteText(m_view, id::SpectrumCount, " of " + std::to_string(count));
    m_view.setChecked(id::HideOthers, m_onlyCurrentVisible);
    // Both controls need at least two spectra.
    SetEnabled(m_view, {id::HideOthers, id::AddSpecial}, count >= 2);
}

void MainPresenter::showParameters() {
    const Spectrum &s = current();
    const SpectrumParams &p = s.Params;
    ShowStyleCaptions(m_view, p);
    // An automatic limit is shown as an empty field, not as its number.
    if (p.EMinAuto)
        WriteText(m_view, id::EMin, "");
    else
        WriteReal(m_view, id::EMin, p.EMin, 2);
    if (p.EMaxAuto)
        WriteText(m_view, id::EMax, "");
    else
        WriteReal(m_view, id::EMax, p.EMax, 2);
    WriteReal(m_view, id::ReferenceEnergy, p.ReperEnergy, 3);
    WriteInteger(m_view, id::SmoothRef, p.SmoothRefDer);
    WriteReal(m_view, id::Regularizer, p.DecRegularizer, 3);
    WriteReal(m_view, id::NormalizeAtE, p.NormalizeAtE, 3);
    WriteReal(m_view, id::GridFirst, p.EMinGrid, 1);
    WriteReal(m_view, id::GridStep, p.dENew, 1);
    WriteInteger(m_view, id::GridNodes, p.WorkLast - p.WorkFirst + 1);
    WriteInteger(m_view, id::SmoothDer, p.SmoothMuDer);
    WriteText(m_view, id::ResponseFormula, p.responseFormula.text);
    WriteText(m_view, id::CorrectionFormula, p.correctionFormula.text);
    WriteText(m_view, id::FitFormula, p.fittingFormula.text);
    WriteText(m_view, id::FitResponse, p.fitResponseFormula.text);

    m_view.setChecked(id::Calibration, p.WhereEnergy > 0);
    // One field drives both boxes, so at most one is ticked; 0 leaves both clear.
    m_view.setChecked(id::Deconvolution, p.ConvDeconv == 1);
    m_view.setChecked(id::Convolution, p.ConvDeconv == 2);
    m_view.setChecked(id::ShowConvOfDeconv, p.vis_convOfDeconv);
    m_view.setChecked(id::ShowSubtracted, p.vis_preedge_subtr);
    m_view.setChecked(id::ManualCorrection, s.isManualCorrection);
    m_view.setChecked(id::Normalize, p.Normalize > 0);
    m_view.setChecked(id::Correction, p.muCorr > 0);
    m_view.setChecked(id::ShowCorrection, p.vis_corr);
    m_view.setChecked(id::NewGrid, p.Transf2NewGrid);
    m_view.setChecked(id::BaseLine, p.BaseLine > 0);
    m_view.setChecked(id::SubtractBaseLine, p.vis_baseline_subtr);
    m_view.setChecked(id::Fitting, p.Fitting > 0);
    m_view.setChecked(id::FitConvolve, p.FitConv > 0);
    m_view.setChecked(id::FitNormalize, p.fitNormalized());
    m_view.setChecked(id::ShowI0, p.vis_i0);
    m_view.setChecked(id::ShowI1, p.vis_i1);
    m_view.setChecked(id::ShowMu, p.vis_mu);
    m_view.setChecked(id::ShowMuDer, p.vis_muDer);
    m_view.setChecked(id::ShowMuDer2, p.vis_muDer2);
    // The sign went to the check box, the size goes to the list: Normalize -3 leaves the box clear
    // but still selects "at the maximum".
    m_view.setSelection(id::NormalizeKind, kindIndex(p.Normalize));
    m_view.setSelection(id::BaseLineKind, kindIndex(p.BaseLine));
    // Used directly as the index, unlike the two signed kinds above.
    m_view.setSelection(id::CorrectionKind, p.TypeOfCorrection);

    EnablePreedgeOptions(m_view, s);
    RefreshCalibration(m_view, s);
    RefreshDeconvolution(m_view, s);
    RefreshNormalization(m_view, s);
    // The groups whose enabling follows single controls are shown for this spectrum too, so that
    // no control keeps the state of the spectrum shown before.
    RefreshCorrection(m_view, s);
    RefreshBaseLine(m_view, s);
    RefreshFitting(m_view, s);
    refreshNewGrid();
    refreshCurvesShown();
    refreshPreedgeOptions();
}

void MainPresenter::refreshNewGrid() {
    const SpectrumParams &p = current().Params;
    SetEnabled(m_view, {id::GridFirst, id::GridStep, id::GridFirstLabel, id::GridStepLabel},
               p.Transf2NewGrid);
    m_view.setVisible(id::GridNodes, p.Transf2NewGrid);
}

void MainPresenter::refreshCurvesShown() {
    const Spectrum &s = current();
    const SpectrumParams &p = s.Params;
    m_view.setEnabled(id::MuStyle, p.vis_mu);
    m_view.setEnabled(id::MuDerStyle, p.vis_muDer);
    m_view.setEnabled(id::MuDer2Style, p.vis_muDer2);
    // The smoothing controls serve both derivatives, so either curve keeps them usable.
    SetEnabled(m_view, {id::SmoothDerLabel, id::SmoothDerTimes, id::SmoothDer, id::SmoothDerScroll},
               p.vis_muDer || p.vis_muDer2);
    // Switching fitting on is not enough; a finished fit is needed as well, and each style button
    // also depends on its own curve being shown.
    const bool fitted = p.Fitting >= 1 && s.FitDone;
    m_view.setEnabled(id::FitStyle, fitted && p.vis_mu);
    m_view.setEnabled(id::FitDerStyle, fitted && p.vis_muDer);
    m_view.setEnabled(id::FitDer2Style, fitted && p.vis_muDer2);
}

void MainPresenter::refreshPreedgeOptions() {
    const Spectrum &s = current();
    EnablePreedgeOptions(m_view, s);
    m_view.setEnabled(id::PreedgeStyle,
                      !s.IsSpecial && s.Params.vis_preedge && !s.Params.vis_preedge_subtr);
}

// Expects a number from 1 to the count of spectra. Nothing is recalculated here.
void MainPresenter::selectSpectrum(int number) {
    makeCurrent(number);
    showCurrentSpectrum();
    showParameters();
    if (!m_graph.exists())
        return;
    // When only the current spectrum is visible, another choice changes the whole picture;
    // otherwise redrawing the current curves is enough.
    if (m_onlyCurrentVisible)
        m_graph.invalidate();
    else
        m_graph.command(id::RedrawCurrentCurves);
}

void MainPresenter::makeCurrent(int number) {
    m_currentNumber = number;
    m_app.CurrentSpectrum = &m_app.Spectra.at(number - 1);
}

// The pointer is fetched again even if the number stays: after removing spectrum 3 of 5, number 3
// is the former fourth. Removing the last, 5 of 5, moves to 4.
void MainPresenter::afterRemoval() {
    const int count = m_app.Spectra.count();
    if (count == 0) {
        enterEmptyState();
        return;
    }
    if (m_currentNumber > count)
        m_currentNumber = count;
    m_currentNumber = std::max(m_currentNumber, 1);
    m_app.CurrentSpectrum = &m_app.Spectra.at(m_currentNumber - 1);
    showCurrentSpectrum();
    if (m_graph.exists())
        m_graph.invalidate();
    showParameters();
}

void MainPresenter::enterEmptyState() {
    // Points at the default spectrum rather than at nothing, so code that uses the current
    // spectrum still has an object.
    m_app.CurrentSpectrum = m_app.DefaultSpectrum.get();
    m_currentNumber = NoSpectrum;
    m_graph.destroy();
    WriteText(m_view, id::SpectrumCount, "");
    WriteText(m_view, id::SpectrumNumber, "");
    m_view.setRangeEnabled(id::FirstControl, id::LastControl, false);
    m_emptyState = true;
    // Must follow the locking of the whole range, which could otherwise disable these two again.
    SetEnabled(m_view, {id::Add, id::ProjectMenu}, true);
}

void MainPresenter::leaveEmptyState() {
    // Outside the empty state, enabling the whole range would undo the locks set for the current
    // spectrum.
    if (!m_emptyState)
        return;
    // This enables too much at first; RefreshPCA here, and the display calls that follow in
    // refreshAfterLoading, lock again what does not apply.
    m_view.setRangeEnabled(id::FirstControl, id::LastControl, true);
    RefreshPCA(m_view, m_pca.on());
    m_emptyState = false;
}

void MainPresenter::refreshAfterLoading() {
    // Searches by pointer, since the stored number may no longer fit the list; a negative index
    // means the current spectrum is not in it.
    const int index = m_app.Spectra.indexOf(m_app.CurrentSpectrum);
    if (index < 0) {
        afterRemoval();
        return;
    }
    leaveEmptyState();
    m_currentNumber = index + 1;
    showCurrentSpectrum();
    // Comes before showParameters so that the fields show the parameters as the calculation leaves
    // them.
    recalculateCurrent(false, StageDerivatives, RedrawAll);
    showParameters();
}

void MainPresenter::process(Spectrum &s, uint8_t stage, uint8_t redraw,
                            const std::function<void(ProcessingContext &)> &step) {
    ProcessingContext context{m_app.Spectra, m_hooks, m_correctionChanged};
    // Cleared before the step, so that a refusal in an earlier run does not silence the observer
    // in this one.
    m_hooks.resetFieldsRefused();
    step(context);
    // Copied back so that the next run starts with the flag as this one left it.
    m_correctionChanged = context.correctionChanged;
    if (m_observer && !m_hooks.fieldsRefused())
        m_observer(s, stage, redraw);
}

void MainPresenter::recalculate(Spectrum &s, bool checkLimits, uint8_t stage, uint8_t redraw) {
    // Capturing by reference works because process runs the step before it returns.
    process(s, stage, redraw, [&](ProcessingContext &context) {
        Recalculate(context, s, checkLimits, stage, redraw);
    });
}

void MainPresenter::applyToAllSpectra(PropertyGroup group, const FitEvaluator &evaluateFit) {
    Spectrum &s = current();
    // The observer gets one call, with the current spectrum, however many spectra the step
    // changes.
    process(s, StageFull, RedrawAll,
            [&](ProcessingContext &context) { ApplyToAllSpectra(context, s, group, evaluateFit); });
}

void MainPresenter::reportProgress(int code, int done, int total) {
    // The picture goes to the view only when report returns true, which spares needless
    // repainting.
    if (m_progress.report(code, done, total, m_view.progressFieldWidth()))
        m_view.showProgress(m_progress.picture());
}

} // namespace orven::mainwindow
