/*
 * Carries one group of processing settings, or all groups in turn, from a source spectrum to a
 * target. Plain values are copied as they are; what depends on the target's own points, such as
 * indices, the correction curve or the base line, is derived again after the copy.
 * CopyPropertyGroup picks the helper for a group, and ApplyToAllSpectra calls it for each target
 * and recalculates that target straight after.
 */
#include "processing/applyall.h"

#include "processing/background.h"
#include "processing/baseline.h"
#include "processing/correction.h"
#include "processing/recalculate.h"

#include <algorithm>

namespace orven {
namespace {

// With method 1 or 2 the copied EShift_ref is provisional: Calibrate replaces it with the shift
// found from the target's own edge.
void copyCalibration(const SpectrumParams &from, Spectrum &to) {
    SpectrumParams &p = to.Params;
    p.WhereEnergy = from.WhereEnergy;
    p.EShift_ref = from.EShift_ref;
    p.vis_ref = from.vis_ref;
    p.vis_derref = from.vis_derref;
    p.ReperEnergy = from.ReperEnergy;
    // Calibration by the reference curve needs one; without it the derivative method is used.
    if (!to.HasReference) {
        p.vis_ref = p.vis_derref = false;
        // Halving keeps the sign, and with it whether calibration is on: 2 becomes 1 and −2
        // becomes −1.
        if (p.WhereEnergy == 2 || p.WhereEnergy == -2)
            p.WhereEnergy = static_cast<int16_t>(p.WhereEnergy / 2);
    }
}

void copyLimitsAndGrid(const SpectrumParams &from, Spectrum &to) {
    SpectrumParams &p = to.Params;
    p.EMinAuto = from.EMinAuto;
    p.EMaxAuto = from.EMaxAuto;
    p.EMin = from.EMin;
    p.EMax = from.EMax;
    // Runs after the limits are in place, because indices belong to the target's own points and
    // cannot be taken from the source.
    IndexRange(to);
    p.Transf2NewGrid = from.Transf2NewGrid;
    p.EMinGrid = from.EMinGrid;
    p.dENew = from.dENew;
}

void copyBackground(const SpectrumParams &from, Spectrum &to) {
    SpectrumParams &p = to.Params;
    p.Background = from.Background;
    p.BackBegE = from.BackBegE;
    p.BackEndE = from.BackEndE;
    // The markers are searched from BackBegE and BackEndE, so both must be copied first; a target
    // without energies keeps its old indices.
    PlacePreedgeMarkers(to);
    p.vis_preedge_subtr = from.vis_preedge_subtr;
}

void copyCorrection(const SpectrumParams &from, Spectrum &to, ProcessingHost &host) {
    SpectrumParams &p = to.Params;
    p.muCorr = from.muCorr;
    // Copied before the computation below, so a file that yields no pairs leaves the source's
    // curve in the target.
    p.CorrectionCurve = from.CorrectionCurve;
    p.TypeOfCorrection = from.TypeOfCorrection;
    // A source without a file leaves the target's own path alone.
    if (const std::string *file = CorrectionFile(from))
        SetCorrectionFile(p, *file);
    p.correctionFormula = from.correctionFormula;
    ComputeCorrectionCurve(to, host);
}

void copyNormalization(const SpectrumParams &from, Spectrum &to) {
    SpectrumParams &p = to.Params;
    p.Normalize = from.Normalize;
    p.NormalizeAtE = from.NormalizeAtE;
    p.NormalizePostBegE = from.NormalizePostBegE;
    p.NormalizePostEndE = from.NormalizePostEndE;
}

void copyBaseLine(const Spectrum &source, Spectrum &to, ProcessingHost &host) {
    const SpectrumParams &from = source.Params;
    SpectrumParams &p = to.Params;
    p.KnotsValid = from.KnotsValid;
    p.BaseLine = from.BaseLine;
    if (from.PointFlags) {
        // A new table starts with every point excluded; an existing one keeps its flags outside
        // the source's processed range.
        if (!p.PointFlags)
            p.PointFlags.emplace().fill(0);
        int first = std::max<int>(0, from.WorkFirst);
        int last = std::min<int>(MaxPointIndex, from.WorkLast);
        for (int i = first; i <= last; ++i)
            (*p.PointFlags)[static_cast<size_t>(i)] = (*from.PointFlags)[static_cast<size_t>(i)];
    }
    p.BaseLineReg = from.BaseLineReg;
    p.BaseLineNKnots = from.BaseLineNKnots;
    p.vis_baseline_subtr = from.vis_baseline_subtr;
    if (from.BaseLineKnots) {
        p.BaseLineKnots = from.BaseLineKnots;
        // Source knots without flags leave the target's flags as they are; a target without flags
        // gets all knots glued.
        if (from.BaseLineKnotFlags)
            p.BaseLineKnotFlags = from.BaseLineKnotFlags;
        else if (!p.BaseLineKnotFlags)
            p.BaseLineKnotFlags.emplace().fill(1);
    }
    ComputeBaseLine(to, host);
}

void copyFitting(const Spectrum &source, Spectrum &to, const FitEvaluator &evaluateFit) {
    const SpectrumParams &from = source.Params;
    SpectrumParams &p = to.Params;
    p.Fitting = from.Fitting;
    p.FitNormalize = from.FitNormalize;
    p.FitConv = from.FitConv;
    p.fittingFormula = from.fittingFormula;
    p.fitResponseFormula = from.fitResponseFormula;
    to.FitFormulaSet = source.FitFormulaSet;
    p.FitParameters = from.FitParameters;
    // Interpolation data that came along with the parameters is dropped, so that the source's does
    // not stay in the target.
    if (p.FitParameters)
        for (FitParameter &fp : *p.FitParameters)
            fp.interpolation.clear();
    // Calling an empty std::function throws; without an evaluator only the settings are copied.
    if (evaluateFit)
        evaluateFit(to);
}

void copyView(const SpectrumParams &from, SpectrumParams &p) {
    p.vis_i0 = from.vis_i0;
    p.vis_i1 = from.vis_i1;
    p.vis_mu = from.vis_mu;
    p.vis_muDer = from.vis_muDer;
    p.vis_muDer2 = from.vis_muDer2;
    p.SmoothMuDer = from.SmoothMuDer;
}

} // namespace

void CopyPropertyGroup(const Spectrum &source, Spectrum &target, PropertyGroup group,
                       ProcessingHost &host, const FitEvaluator &evaluateFit) {
    const SpectrumParams &from = source.Params;
    switch (group) {
    case PropertyGroup::Calibration:
        copyCalibration(from, target);
        break;
    case PropertyGroup::LimitsAndGrid:
        copyLimitsAndGrid(from, target);
        break;
    case PropertyGroup::Background:
        copyBackground(from, target);
        break;
    case PropertyGroup::Correction:
        copyCorrection(from, target, host);
        break;
    case PropertyGroup::Normalization:
        copyNormalization(from, target);
        break;
    case PropertyGroup::BaseLine:
        copyBaseLine(source, target, host);
        break;
    case PropertyGroup::Fitting:
        copyFitting(source, target, evaluateFit);
        break;
    case PropertyGroup::View:
        copyView(from, target.Params);
        break;
    case PropertyGroup::All:
        // Runs groups 1050 … 1057; leaving out All ends the recursion, which relies on consecutive
        // enumerators with All last. Limits come before the background, so the pre-edge markers
        // are searched after IndexRange has run.
        for (int g = static_cast<int>(PropertyGroup::Calibration);
             g < static_cast<int>(PropertyGroup::All); ++g)
            CopyPropertyGroup(source, target, static_cast<PropertyGroup>(g), host, evaluateFit);
        break;
    }
}

void ApplyToAllSpectra(ProcessingContext &context, Spectrum &current, PropertyGroup group,
                       const FitEvaluator &evaluateFit) {
    for (int i = 0; i < context.spectra.count(); ++i) {
        Spectrum &target = context.spectra.at(i);
        if (&target == &current || target.IsSpecial)
            continue;
        CopyPropertyGroup(current, target, group, context.host, evaluateFit);
        Recalculate(context, target, false, StageFull, RedrawNone);
    }
    Recalculate(context, current, false, StageFull, RedrawAll);
}

} // namespace orven
