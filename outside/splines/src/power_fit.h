// Least-squares fits of a sum of chosen integer powers of x.
#pragma once

namespace splines {

/// The pairs first ... last (consecutive x, y doubles); coefficients as PowerFit describes them:
/// highPower - lowPower + 1 elements, highest power first, non-zero marking a power to fit.
void fitPowers(const double *pairs, int first, int last, int lowPower, int highPower,
               double *coefficients);

} // namespace splines
