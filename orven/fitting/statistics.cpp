/*
 * Carries a fit's statistics from the degrees of freedom to the stored errors. refresh() counts ν
 * and decides whether χ² can be formed; evaluate() relies on both, measures the curvatures, adds
 * the integrated errors and writes the result into the spectrum's parameters. The settings are
 * input and output at once: a readable equal error, the regularisation constant and a refused
 * choice are written back into them. The point errors sit behind a shared pointer that the rules
 * from chi2Rule() hold too.
 */
#include "fitting/statistics.h"

#include "fitting/distributions.h"
#include "fitting/errors.h"
#include "fitting/host.h"
#include "fitting/pointerrors.h"
#include "spectra/numbers.h"

#include <utility>

namespace orven {
namespace {

// Needed in evaluate() as well as in chooseUnknownErrors(): the settings can start with unknown
// errors, so ν < 1 can be met without that choice having been made.
const char *const UnknownErrorsNeedNu = "Must be known since nu<0";

} // namespace

Statistics::Statistics(StatisticsSettings settings)
    : m_settings(std::move(settings)), m_pointErrors(std::make_shared<Curve>()) {
    m_pointErrors->fill(0);
}

void Statistics::open(const FitWorkspace &workspace, const ConstraintSet &constraints) {
    m_table = CurvatureTable(workspace, constraints);
    m_regularization = {};
}

void Statistics::refresh(const FitWorkspace &workspace, const ConstraintSet &constraints,
                         std::string_view equalErrorText) {
    m_degrees = CountDegrees(workspace, constraints);
    // With ν ≤ 0 the critical χ² keeps its previous value, 0 at first.
    if (m_degrees.nu > 0)
        m_criticalChi2 = CriticalChi2(m_degrees.nu, m_settings.significanceLevel);
    m_chi2Defined = !m_settings.errorsKnown || m_settings.errorSource == ErrorSource::File;
    if (!m_chi2Defined) {
        const std::optional<double> sigma = ParseReal(equalErrorText);
        // An unreadable text or 0 leaves equalError at its earlier value, but χ² then counts as
        // undefined and evaluate() returns at once.
        if (sigma && *sigma != 0) {
            m_settings.equalError = *sigma;
            m_chi2Defined = true;
        }
    }
    if (!m_chi2Defined)
        m_shownChi2 = -1;
}

Chi2Rule Statistics::chi2Rule() const {
    Chi2Rule rule;
    rule.errorsKnown = m_settings.errorsKnown;
    rule.source = m_settings.errorSource;
    rule.sigma = m_settings.equalError;
    // Shared, not copied: chooseErrorsFile() passes this same curve to the reader.
    rule.pointErrors = m_pointErrors;
    rule.points = m_degrees.points;
    return rule;
}

bool Statistics::evaluate(const StatisticsRun &run) {
    if (!m_chi2Defined)
        return false;
    // Unknown errors are scaled to ν, which needs more points than free parameters.
    if (!m_settings.errorsKnown && m_degrees.nu < 1) {
        ShowFittingMessage(run.owner, UnknownErrorsNeedNu, "Error");
        return false;
    }
    FitWorkspace &w = run.workspace;
    w.rebuild(run.spectrum, run.spectra, run.owner);
    w.setChi2Function(Chi2FunctionOf(chi2Rule()));
    const CurvatureRun measure{w, run.constraints, m_settings.errorsKnown, m_degrees.nu,
                               run.showProgress};
    const Chi2Rule rule = chi2Rule();
    auto measured = [&](ErrorMethod method, CurvatureTable &table, FittedChi2 &fitted) {
        return method == ErrorMethod::Jacobian
                   ? MeasureJacobianCurvatures(table, measure, rule, fitted)
                   : MeasureCurvatures(table, measure, fitted);
    };
    m_stoodIn = false;
    // Failing here leaves the shown χ² and the regularisation of the previous evaluation, while
    // m_stoodIn is already cleared.
    if (!measured(m_settings.errorMethod, m_table, m_fitted))
        return false;
    if (!CurvaturePositiveDefinite(m_table)) {
        const ErrorMethod other = m_settings.errorMethod == ErrorMethod::Jacobian
                                      ? ErrorMethod::Differences
                                      : ErrorMethod::Jacobian;
        // The other method works on a copy, so a failed or equally indefinite second measurement
        // leaves the first one in place. Table and χ² scaling are replaced together because they
        // come from one measurement.
        CurvatureTable table = m_table;
        FittedChi2 fitted;
        if (measured(other, table, fitted) && CurvaturePositiveDefinite(table)) {
            m_table = std::move(table);
            m_fitted = fitted;
            m_stoodIn = true;
        }
    }
    m_shownChi2 = m_fitted.scaled;

    m_regularization = {};
    // Without a parameter list the sizes fall back to the default 2e20, whose 1/s² = 1/4e40 =
    // 2.5e-41 adds almost nothing to the diagonal.
    const FitParameterList empty;
    const FitParameterList &parameters =
        run.spectrum.Params.FitParameters ? *run.spectrum.Params.FitParameters : empty;
    if (IndependentErrors(m_table)) {
        RegularizationRequest request;
        request.constant = ParseReal(run.regularizerText);
        request.mostProbable = m_settings.mostProbable;
        request.kind = m_settings.errorKind;
        request.owner = run.owner;
        m_regularization = IntegratedErrors(m_table, AprioriSizes(m_table, parameters), request);
        // An unreadable constant also asks for the most probable one, so a successful search
        // switches that setting on. If none was chosen, a readable constant is still kept.
        if (m_regularization.chosen) {
            m_settings.mostProbable = true;
            m_settings.regularizer = m_regularization.constant;
        } else if (request.constant) {
            m_settings.regularizer = *request.constant;
        }
    }
    // Runs even when no integrated errors were formed; true therefore does not promise them,
    // regularization().done does.
    if (run.spectrum.Params.FitParameters)
        StoreErrors(m_table, *run.spectrum.Params.FitParameters);
    return true;
}

std::string Statistics::errorMethodNote() const {
    // The table knows the method actually used, so the reason appended below names the opposite
    // one, the chosen method that gave way.
    const bool jacobian = m_table.method() == ErrorMethod::Jacobian;
    std::string note = jacobian ? "errors from the Jacobian" : "errors from the second differences";
    if (m_stoodIn)
        note += jacobian ? ": the second differences of chi2 are not positive definite"
                         : ": the Jacobian's curvature is not positive definite";
    return note;
}

bool Statistics::chooseUnknownErrors(Window owner) {
    // Judges by the ν of the last refresh().
    if (m_degrees.nu < 1) {
        ShowFittingMessage(owner, UnknownErrorsNeedNu, "Error");
        m_settings.errorsKnown = true;
        return false;
    }
    m_settings.errorsKnown = false;
    return true;
}

bool Statistics::chooseErrorsFile(const std::string &path, const Spectrum &s, Window owner) {
    // After a failure errorsFile still holds the earlier path; only the source changes. Whether χ²
    // is defined is not updated here, that takes a refresh().
    if (!ReadPointErrors(path, s, *m_pointErrors, owner)) {
        m_settings.errorSource = ErrorSource::Equal;
        return false;
    }
    m_settings.errorsFile = path;
    m_settings.errorSource = ErrorSource::File;
    return true;
}

} // namespace orven
