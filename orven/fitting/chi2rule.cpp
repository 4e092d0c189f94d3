/*
 * Turns the residuals of a vertex into χ², counts the degrees of freedom and derives the factor
 * that scales raw χ². VertexChi2 sums the squares of PointResidual and then applies the prefactor
 * that SquaresFactor yields on its own, so a change to one must be mirrored in the other.
 * Chi2FunctionOf binds a rule into a callable for the workspace.
 */
#include "fitting/chi2rule.h"

#include "processing/span.h"

#include <utility>

namespace orven {

double PointError(const Chi2Rule &rule, int i) {
    return rule.source == ErrorSource::File && rule.pointErrors ? (*rule.pointErrors)[i] : 0;
}

double PointResidual(const ComparedCurves &curves, const Chi2Rule &rule, int i) {
    const double r = curves.fit[i] - curves.measured[i];
    const double e = PointError(rule, i);
    return e > 0 ? r / e : r;
}

namespace {

bool oneKnownError(const Chi2Rule &rule) {
    return rule.source != ErrorSource::File && rule.errorsKnown && rule.sigma != 0;
}

} // namespace

double SquaresFactor(const Chi2Rule &rule, int points) {
    const double perError = oneKnownError(rule) ? 1 / (rule.sigma * rule.sigma) : 1;
    // With σ = 0.1, 200 points at the last refresh and 100 now, the factor is 100 · 200 / 100 =
    // 200.
    return points > 0 ? perError * rule.points / points : perError;
}

double VertexChi2(const ComparedCurves &curves, const Chi2Rule &rule) {
    const IndexSpan range = curves.range;
    double sum = 0;
    for (int i = range.first; i <= range.last; ++i) {
        const double rho = PointResidual(curves, rule, i);
        sum += rho * rho;
    }
    // Errors from a file are already divided out in each ρ, so only the single known error is
    // applied here.
    if (oneKnownError(rule))
        sum /= rule.sigma * rule.sigma;
    const int count = range.count();
    return count > 0 ? rule.points * sum / count : sum;
}

FitWorkspace::Chi2Function Chi2FunctionOf(Chi2Rule rule) {
    return
        [rule = std::move(rule)](const ComparedCurves &curves) { return VertexChi2(curves, rule); };
}

Degrees CountDegrees(const FitWorkspace &workspace, const ConstraintSet &constraints) {
    Degrees d;
    if (const Spectrum *s = workspace.spectrum())
        d.points = Span(s->Params.WorkFirst, s->Params.WorkLast).count();
    for (int row = 1; row <= workspace.count(); ++row)
        if (constraints.isFree(workspace.letter(row)))
            ++d.parameters;
    // With three rows all fixed by "=", P becomes 3 instead of 0.
    if (d.parameters == 0)
        d.parameters = workspace.count();
    d.nu = d.points - d.parameters;
    return d;
}

Chi2Scale ScaleOf(bool errorsKnown, int nu, double rawFitted) {
    // For ν = 97 and a raw χ² of 0.0194 the factor is 5000; the guards keep it finite and
    // positive.
    if (!errorsKnown && nu > 0 && rawFitted > 0)
        return {nu / rawFitted};
    return {};
}

} // namespace orven
