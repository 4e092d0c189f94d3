/* splines: smoothing, interpolation and power fits of sampled curves. Curves and pairs are
   0-based; pairs are consecutive (x, y) doubles in ascending x; a last index is the index of
   the last element, not a count. */
#ifndef SPLINES_H
#define SPLINES_H

#include "platform/export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

ORVEN_EXPORT void SmoothingSpline(float p, const double *weights, double *outPairs, int16_t *first,
                                  int16_t *last, const double *dataPairs, int16_t lastData,
                                  int16_t mode);
ORVEN_EXPORT void InterpolateSpline(const double *targetX, double *targetY, int16_t *first,
                                    int16_t *last, const double *pairs, int16_t lastPair,
                                    int16_t mode);
ORVEN_EXPORT void PowerFit(const double *pairs, int16_t firstPair, int16_t lastPair,
                           int16_t lowPower, int16_t highPower, double *coefficients);
ORVEN_EXPORT void SmoothCurve(const double *x, double *y, int16_t passes, int16_t first,
                              int16_t last);

#ifdef __cplusplus
}
#endif

#endif
