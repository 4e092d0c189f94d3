/* splines: smoothing, interpolation and power fits of sampled curves. Curves and pairs are
   0-based; pairs are consecutive (x, y) doubles in ascending x; a last index is the index of
   the last element, not a count.

   Common rules of the four entries:
   - Nothing is reported and nothing is allocated for the caller. Only the elements named by an
     index range are written; every other element of every array stays as it was.
   - Ranges are inclusive; a range whose last index is below its first writes nothing, and a
     negative first index is taken as 0. first and last passed by reference are read, never
     changed.
   - Pairs with an x or y that is not a finite number are left out, so a bad number in a file
     cannot spoil the whole curve.
   - The splines take their pairs in ascending x, so unsorted pairs are accepted; pairs with the
     same x count as one pair at that x whose y is their (weighted) mean.
   - Both splines are natural cubic splines: the second derivative is zero at the first and the
     last pair. Outside the pairs' range a spline continues as the straight line that touches it
     at its end pair (same value and slope); with this continuation the curve stays twice
     differentiable everywhere. One usable pair gives a constant, two give their straight line.
     No usable pair at all writes nothing.
   - mode is reserved: callers pass -1, and every value gives the same result. */
#ifndef SPLINES_H
#define SPLINES_H

#include "platform/export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Weighted cubic smoothing spline (Reinsch's formulation). Among all twice differentiable curves
   f whose weighted sum of squared deviations
       sum over data pairs i of weights[i] * (y_i - f(x_i))^2
   is at most p, it is the one with the least total squared curvature (integral of f''^2). So p
   is the sum of squares the curve may leave: p = 0 interpolates the data, a larger p gives a
   smoother curve, and a p at least as large as the deviations of the weighted least-squares
   straight line gives that line. p does not depend on the unit of x (energies in eV or keV give
   the same curve); it is measured in squared units of y. Weights act as 1/variance: a weight of
   1.0 for every pair and p = 0.1 let a curve of a few hundred points of order-1 values
   (absorption in its usual units) deviate by about sqrt(0.1 / points), some 0.015 root mean
   square for 500 points: a visibly smooth base line that ignores the noise but still follows the
   edge. A weight that is zero, negative or not a number leaves its pair out; weights may be
   null, meaning 1.0 for every pair. A p that is not a positive number interpolates.
   On return outPairs[2i+1] holds the spline at outPairs[2i] for i = *first ... *last. */
ORVEN_EXPORT void SmoothingSpline(float p, const double *weights, double *outPairs, int16_t *first,
                                  int16_t *last, const double *dataPairs, int16_t lastData,
                                  int16_t mode);
/* Natural cubic spline through the pairs 0 ... lastPair, evaluated into targetY[i] at
   targetX[i] for i = *first ... *last; outside the pairs' range the straight continuation
   described above. */
ORVEN_EXPORT void InterpolateSpline(const double *targetX, double *targetY, int16_t *first,
                                    int16_t *last, const double *pairs, int16_t lastPair,
                                    int16_t mode);
/* Least-squares fit of a sum of powers of x to the pairs firstPair ... lastPair.
   coefficients has highPower - lowPower + 1 elements, highest power first: element k belongs to
   x^(highPower - k). On entry a non-zero element (callers use 1.0) marks a power to fit, 0.0 one
   to leave out; on return each marked element holds its least-squares coefficient and every
   other element is 0. At x = 0 only the power 0 contributes (a negative power counts as 0 there).
   x is scaled before solving and the problem is solved by orthogonal factorization, so powers -5
   ... 5 of energies near 1e4 eV fit to nearly full precision. Where the data cannot tell the
   marked powers apart (fewer pairs than powers, or powers indistinguishable over the range),
   the fit uses the independent ones and leaves the others 0; the fitted curve is then still the
   best one available. No usable pair leaves every coefficient 0. */
ORVEN_EXPORT void PowerFit(const double *pairs, int16_t firstPair, int16_t lastPair,
                           int16_t lowPower, int16_t highPower, double *coefficients);
/* Local smoothing of y[first ... last] in place, repeated passes times; x and all elements
   outside the range are unchanged. One pass replaces each inner value by the mean of itself and
   the straight line through its two neighbours taken at its own x (on even spacing the weights
   1/4, 1/2, 1/4), and each end value by the least-squares line through it and its two
   neighbours. Straight lines therefore pass unchanged on any spacing, and noise shrinks with
   every pass. Fewer than three points, or passes below 1, change nothing. */
ORVEN_EXPORT void SmoothCurve(const double *x, double *y, int16_t passes, int16_t first,
                              int16_t last);

#ifdef __cplusplus
}
#endif

#endif
