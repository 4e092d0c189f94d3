// Placeholder until the spline routines are written: nothing is changed.
#include "splines.h"

extern "C" {
void SmoothingSpline(float, const double *, double *, int16_t *, int16_t *, const double *,
                     int16_t, int16_t) {}
void InterpolateSpline(const double *, double *, int16_t *, int16_t *, const double *, int16_t,
                       int16_t) {}
void PowerFit(const double *, int16_t, int16_t, int16_t, int16_t, double *coefficients) {
    for (int i = 0; i < 11; ++i)
        coefficients[i] = 0;
}
void SmoothCurve(const double *, double *, int16_t, int16_t, int16_t) {}
}
