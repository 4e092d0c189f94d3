// The refinement after the simplex: Levenberg–Marquardt (MINPACK's lmder, with a Jacobian by
// central differences) from the simplex's best point on the residuals the simplex judges by,
// the compared fit curve minus the spectrum's curve over the working range, normalized and
// convolved as the fit is.
#pragma once

#include "fitting/minimiser.h"

#include <vector>

namespace orven {

/// What a refinement did.
struct RefinementOutcome {
    bool ran = false;     ///< Levenberg–Marquardt was started
    bool kept = false;    ///< its point, whose R is not larger, replaced the simplex's
    bool stopped = false; ///< the user stopped it
    double simplexR = 0;  ///< R of the simplex's point
    double refinedR = 0;  ///< R of the best point the refinement evaluated
    int iterations = 0;
    int evaluations = 0; ///< vertex evaluations, the Jacobian's included
    int info = 0;        ///< MINPACK's reason for stopping (negative: stopped or failed here)
};

/// Refines vertex 0 of the run's workspace, which holds the simplex's best point: from there,
/// and then from `start` (the values of the rows when the run began; none: not), each run of
/// lmder started afresh where it ended while that still helps, so that the refinement never
/// does worse than from the start alone or from the simplex alone. The free parameters are the
/// variables (constant bounds kept by a transform, every other constraint applied at each
/// evaluation); every point is evaluated in vertex 0, except a trial point that moves a variable
/// by more than ten times its size (at least 1), which lmder is made to refuse. The labels follow
/// the iterations ("iter k (LM)" and the R of the best point), and a stop request ends it with
/// the best point found. That point is kept when its R is not larger than the simplex's, else the
/// simplex's point is restored; either way vertex 0 is evaluated again, stored into the parameters
/// and shown, and the display recalculated. Nothing is done (ran = false) without a free variable
/// or with fewer points than variables.
RefinementOutcome RefineFit(const FitRun &run, const std::vector<double> &start = {});

} // namespace orven
