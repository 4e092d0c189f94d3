// The statistical evaluation of a fit without its dialog: the choices of the dialog, the
// degrees of freedom and the critical χ², the curvature measurement at the fitted point and the
// errors derived from it. The statistics dialog holds one of these and shows what it holds.
#pragma once

#include "fitting/chi2rule.h"
#include "fitting/constraints.h"
#include "fitting/curvature.h"
#include "fitting/regularized.h"
#include "fitting/statsettings.h"
#include "fitting/workspace.h"
#include "spectra/spectrum.h"

#include "platform/window.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orven {

/// What an evaluation works on.
struct StatisticsRun {
    Spectrum &spectrum;
    SpectrumList &spectra;
    FitWorkspace &workspace;
    const ConstraintSet &constraints;
    /// The owner of the messages.
    Window owner = nullptr;
    /// The text of edit 729, the regularization constant.
    std::string regularizerText;
    /// Label 706 while the curvatures are measured.
    std::function<void(const std::string &)> showProgress;
};

class Statistics {
public:
    explicit Statistics(StatisticsSettings settings = {});

    /// The dialog's choices (kept in [Statistics]).
    StatisticsSettings &settings() { return m_settings; }
    const StatisticsSettings &settings() const { return m_settings; }

    /// "Statistics...": new entries for the rows of `workspace`, nothing measured yet.
    void open(const FitWorkspace &workspace, const ConstraintSet &constraints);

    /// The refresh: N, P and ν of the fit, the critical χ² for the significance level when
    /// ν > 0, and whether χ² can be formed: always with unknown errors or errors from a file;
    /// with one known error for all points only when `equalErrorText` (edit 715) is a number
    /// other than 0, which becomes that error. When χ² cannot be formed the shown χ² is −1.
    void refresh(const FitWorkspace &workspace, const ConstraintSet &constraints,
                 std::string_view equalErrorText);

    /// How the vertices form χ² with the present choices.
    Chi2Rule chi2Rule() const;

    /// The evaluation after opening: the workspace is rebuilt and set to form χ² by chi2Rule(),
    /// the curvatures are measured by the chosen error method, the errors formed (the
    /// regularisation constant from `regularizerText`, or the most probable one, which then
    /// becomes the setting) and stored into the spectrum's parameters. When the chosen method
    /// gives no positive definite curvature the other one is measured and, when it does, used
    /// instead (errorMethodNote() says so). False when χ² cannot be formed or an evaluation
    /// failed (no message; the results are then partial), and after "Must be known since nu<0"
    /// (caption "Error") when the errors are unknown and ν < 1.
    bool evaluate(const StatisticsRun &run);

    /// The method the errors of the last evaluation come from, and whether it stood in for the
    /// chosen one.
    ErrorMethod errorMethodUsed() const { return m_table.method(); }
    bool errorMethodStoodIn() const { return m_stoodIn; }
    /// What the statistics output says of the method: where the errors come from and, when the
    /// other method stood in, why.
    std::string errorMethodNote() const;

    /// Radio 709 "unknown": refused with "Must be known since nu<0" (caption "Error") while
    /// ν < 1, the errors then staying known. True when the errors are unknown afterwards.
    bool chooseUnknownErrors(Window owner);

    /// An errors file was chosen: its errors are read for `s` and it becomes the source. False
    /// after "Cannot find file "…"" when it cannot be read; the source is then "set equal" (which
    /// the caller writes to the settings at once).
    bool chooseErrorsFile(const std::string &path, const Spectrum &s, Window owner);

    const Degrees &degrees() const { return m_degrees; }
    double criticalChi2() const { return m_criticalChi2; }
    bool chi2Defined() const { return m_chi2Defined; }
    /// χ²₀ and the scaling of the last evaluation.
    const FittedChi2 &fitted() const { return m_fitted; }
    /// The χ² of label 720 (−1 when it cannot be formed).
    double shownChi2() const { return m_shownChi2; }
    /// The shown value of a raw χ², in the scale of the last evaluation.
    double shown(double rawChi2) const { return m_fitted.scale(rawChi2); }
    void setShownChi2(double chi2) { m_shownChi2 = chi2; }
    /// The results of the last evaluation.
    const CurvatureTable &table() const { return m_table; }
    /// The regularisation of the last evaluation (done = false when it was not reached).
    const RegularizationOutcome &regularization() const { return m_regularization; }
    /// The point errors of the errors file.
    const Curve &pointErrors() const { return *m_pointErrors; }

private:
    StatisticsSettings m_settings;
    Degrees m_degrees;
    double m_criticalChi2 = 0;
    bool m_chi2Defined = false;
    double m_shownChi2 = -1;
    FittedChi2 m_fitted;
    CurvatureTable m_table;
    bool m_stoodIn = false;
    RegularizationOutcome m_regularization;
    std::shared_ptr<Curve> m_pointErrors;
};

} // namespace orven
