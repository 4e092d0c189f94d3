/*
 * Derives the state of the main window's control groups from a spectrum's parameters. The
 * functions only read the spectrum and write to the view, so they can be repeated after any
 * change. Most of them nest their conditions: the group must be switched on, then the data it
 * needs must exist, then the curve must be shown before its style can be edited. Parameters that
 * hold a kind use values above 0 for a group that is on.
 */
#include "grouprefresh.h"

#include "controlids.h"
#include "fieldio.h"

#include "lfn/paths.h"
#include "processing/baseline.h"
#include "processing/correction.h"
#include "processing/normalization.h"

#include <cstdlib>

namespace orven::mainwindow {
namespace {

constexpr int16_t CorrectionFromFile = 1, CorrectionByFormula = 2;
// Used as a lower bound: 107 and every higher file type pass, 106 does not.
constexpr int16_t FileTypeWithCurrents = 107;
constexpr int SmoothingParameterWidth = -12; // scientific, 12 characters

void setVisible(MainView &view, std::initializer_list<int> ids, bool visible) {
    for (int id : ids)
        view.setVisible(id, visible);
}

} // namespace

void SetEnabled(MainView &view, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids)
        view.setEnabled(id, enabled);
}

// WhereEnergy both switches the group and selects the method, so at 0 or below all three method
// marks are cleared. Controls concerning the reference also need a reference in the data: with
// WhereEnergy 1 and none present, the other methods stay available but the reference ones are
// grey.
void RefreshCalibration(MainView &view, const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    const bool on = p.WhereEnergy > 0;
    view.setChecked(id::MethodMuDer, p.WhereEnergy == 1);
    view.setChecked(id::MethodRefDer, p.WhereEnergy == 2);
    view.setChecked(id::MethodUser, p.WhereEnergy == 3);
    view.setChecked(id::ShowRef, p.vis_ref);
    view.setChecked(id::ShowDerRef, p.vis_derref);
    SetEnabled(view,
               {id::ReferenceEnergy, id::MethodMuDer, id::MethodUser, id::ShiftDelta, id::Shift},
               on);
    SetEnabled(view, {id::MethodRefDer, id::ShowRef, id::ShowDerRef}, on && s.HasReference);
    view.setEnabled(id::RefStyle, on && p.vis_ref);
    SetEnabled(view,
               {id::DerRefStyle, id::SmoothRef, id::SmoothRefScroll, id::SmoothRefLabel,
                id::SmoothRefTimes},
               on && p.vis_derref);
}

void RefreshDeconvolution(MainView &view, const Spectrum &s) {
    const int16_t kind = s.Params.ConvDeconv;
    SetEnabled(view,
               {id::ResponseFormula, id::ResponseOk, id::DeconvolutionStart, id::DeconvolutionField,
                id::ResponseHelp, id::ResponseLabel},
               kind != 0);
    // The regularizer belongs to kind 1 alone; other nonzero kinds enable just the common fields
    // above.
    SetEnabled(view, {id::Regularizer, id::RegularizerLabel}, kind == 1);
    // Applying accepts any nonzero HasConvOfDeconv, whereas the curve's controls below appear only
    // for exactly 1.
    view.setEnabled(id::ApplyToInitial, kind != 0 && s.HasConvOfDeconv != 0);
    view.setEnabled(id::ApplyToCurrents, kind != 0 && s.FileType >= FileTypeWithCurrents);
    setVisible(view, {id::ShowConvOfDeconv, id::ConvOfDeconvStyle}, s.HasConvOfDeconv == 1);
    view.setEnabled(id::ConvOfDeconvStyle, s.HasConvOfDeconv == 1 && s.Params.vis_convOfDeconv);
}

void RefreshNormalization(MainView &view, const Spectrum &s) {
    view.setEnabled(id::NormalizeKind, s.Params.Normalize > 0);
    view.setVisible(id::NormalizeAtE, s.Params.Normalize == NormalizeAtEnergy);
}

void RefreshCorrection(MainView &view, const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    const int16_t kind = p.muCorr;
    // The sign of muCorr is the switch and its size the choice. With -2 the formula button stays
    // marked while the group is disabled; with 2 the same mark is shown and the formula fields are
    // enabled.
    view.setChecked(id::CorrectionFromFile, std::abs(kind) == CorrectionFromFile);
    view.setChecked(id::CorrectionByFormula, std::abs(kind) == CorrectionByFormula);
    SetEnabled(
        view,
        {id::CorrectionKind, id::CorrectionFromFile, id::CorrectionByFormula, id::ShowCorrection},
        kind > 0);
    SetEnabled(view, {id::CorrectionFileName, id::CorrectionFileChoice},
               kind == CorrectionFromFile);
    SetEnabled(view, {id::CorrectionFormula, id::CorrectionOk, id::CorrectionHelp},
               kind == CorrectionByFormula);
    view.setEnabled(id::CorrectionStyle, kind > 0 && p.vis_corr);
    // Without a file the name field is left untouched, not cleared.
    if (const std::string *file = CorrectionFile(p))
        WriteText(view, id::CorrectionFileName, FileNameOf(*file));
}

void RefreshBaseLine(MainView &view, const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    const int16_t kind = p.BaseLine;
    // The legend is made visible before it is drawn, and drawn only for the knot kind.
    view.setVisible(id::KnotLegend, kind == BaseLineKnots);
    if (kind == BaseLineKnots)
        view.showKnotLegend(p.style(Style::Base).width);
    SetEnabled(view,
               {id::BaseLineValue, id::BaseLineScroll, id::SubtractBaseLine, id::BaseLineKind,
                id::BaseLineHelp},
               kind >= 1);
    view.setEnabled(id::BaseLineStyle, kind >= 1 && !p.vis_baseline_subtr);
    // One field serves two parameters: a whole number of knots or the smoothing value in
    // scientific form. Other kinds blank it, so that no number from an earlier kind remains.
    if (kind == BaseLineKnots)
        WriteInteger(view, id::BaseLineValue, p.BaseLineNKnots);
    else if (kind == BaseLineSmoothingSpline)
        WriteReal(view, id::BaseLineValue, p.BaseLineReg, SmoothingParameterWidth);
    else
        WriteText(view, id::BaseLineValue, "");
}

void RefreshFitting(MainView &view, const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    const bool on = p.Fitting > 0;
    // Three levels build on each other: on opens the formula and parameter fields, done the
    // results and convolution, and done with parameters the Start button. With Fitting at 1 and
    // FitDone false, a formula can be entered but no fit started.
    const bool done = on && s.FitDone;
    SetEnabled(view,
               {id::FitFormula, id::FitFormulaOk, id::FitParameter, id::FitParameterScroll,
                id::FitByValue, id::FitByFunction, id::FitFunctionSpectrum, id::FitValueLabel,
                id::FitValue, id::FitValueScroll, id::FitStep, id::FitStepScroll, id::FitPercent,
                id::FitParameterLabel, id::FitStepLabel, id::FitHelp, id::ConstraintHelp,
                id::FitRefine},
               on);
    SetEnabled(view,
               {id::FitConvolve, id::FitR, id::FitIteration, id::FitRLabel, id::FitLabel,
                id::FitDerLabel, id::FitDer2Label},
               done);
    SetEnabled(view, {id::FitResponse, id::FitResponseOk}, done && p.FitConv > 0);
    // The parameter list may be absent altogether, so the pointer is tested before the list is
    // asked whether it is empty.
    const bool hasParameters = p.FitParameters && !p.FitParameters->empty();
    SetEnabled(view, {id::FitStart, id::Constrain, id::Statistics}, done && hasParameters);
    view.setEnabled(id::FitStyle, done && p.vis_mu);
    view.setEnabled(id::FitDerStyle, done && p.vis_muDer);
    view.setEnabled(id::FitDer2Style, done && p.vis_muDer2);
    view.setEnabled(id::FitNormalize, done && p.Normalize > 0);
}

// Takes a plain flag, so the caller decides when the group is on.
void RefreshPCA(MainView &view, bool on) {
    SetEnabled(
        view,
        {id::PCASet, id::PCAStyle, id::PCASetOk, id::PCAHelp, id::PCAComponents, id::PCASetLabel},
        on);
}

void EnablePreedgeOptions(MainView &view, const Spectrum &s) {
    // A special spectrum keeps these options disabled even while its vis_preedge is set.
    SetEnabled(view, {id::ShowSubtracted, id::ManualCorrection, id::ManualCorrectionHelp},
               !s.IsSpecial && s.Params.vis_preedge);
}

} // namespace orven::mainwindow
