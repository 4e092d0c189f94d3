// The minimiser behind "Start": a simplex search for the smallest R around an axis-aligned start
// simplex, restarted with contracted steps for up to 10 cycles per free parameter.
#pragma once

#include "fitting/constraints.h"
#include "fitting/host.h"
#include "fitting/workspace.h"
#include "spectra/spectrum.h"

namespace orven {

struct RefinementOutcome;

/// The misfit spread of the simplex (R in percent) at which a run has converged.
constexpr double ConvergenceSpread = 1e-6;
/// Cycles a run may take per free parameter.
constexpr int CyclesPerParameter = 10;

/// How a run ended.
enum class FitOutcome {
    NothingFree,      // every parameter is fixed by "="; nothing was done
    Converged,        // the R of the simplex agree to ConvergenceSpread
    CycleLimit,       // 10 cycles per free parameter have run
    TooSmallSimplex,  // every vertex had the same R
    Stopped,          // the user clicked the main window
    EvaluationFailed, // a vertex could not be evaluated
    WrongRelation     // the constraints could not be applied
};

/// What a run works on. The workspace is rebuilt from the spectrum's parameters at the start;
/// the spectrum's parameters hold the best vertex found whenever the run shows one and when it
/// ends.
struct FitRun {
    Spectrum &spectrum;
    SpectrumList &spectra;
    FittingHost &host;
    FitWorkspace &workspace;
    const ConstraintSet &constraints;
    /// The index of the parameter whose value the fitting group shows (−1: none).
    int shownParameter = -1;
    /// After the simplex has converged, reached its cycle limit or been stopped, its best point
    /// is refined by Levenberg–Marquardt.
    bool refine = false;
    /// Receives what the refinement did, when given.
    RefinementOutcome *refinement = nullptr;
};

/// Runs the minimiser to its end. The host's labels follow the run (R of the best vertex, the
/// iteration and cycle), the best vertex is shown every `redrawPeriod()` iterations (and at
/// every iteration of a convolved fit) without changing the course of the run, a left click on
/// the main window stops it, and the end turns the "Stop" caption back to "Start". With
/// `refine` the refinement follows the simplex (see RefineFit); a stop during it ends the run as
/// Stopped. A normal end (convergence or the cycle limit) rings the bell unless [Fitting] Bell is
/// 0 in the settings file. "Too small simplex" and "Wrong relation of parameters" are shown as
/// messages.
FitOutcome RunMinimiser(const FitRun &run);

/// Shows the value that the run's shown parameter holds in the value edit.
void ShowParameterValue(const FitRun &run);

} // namespace orven
