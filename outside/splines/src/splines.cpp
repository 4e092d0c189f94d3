// The exported entries: argument checks and the index ranges; the arithmetic lives in the
// files beside this one.
#include "splines.h"

#include "natural_splines.h"
#include "power_fit.h"
#include "smooth_curve.h"

#include <algorithm>

namespace {

/// y[i * stride] := curve(x[i * stride]) over the caller's range; nothing for an empty curve.
void evaluate(const splines::SplineCurve &curve, const double *x, double *y, int stride,
              const int16_t *first, const int16_t *last) {
    if (curve.empty() || !first || !last)
        return;
    for (int i = std::max<int>(*first, 0); i <= *last; ++i)
        y[i * stride] = curve.at(x[i * stride]);
}

} // namespace

extern "C" {

void SmoothingSpline(float p, const double *weights, double *outPairs, int16_t *first,
                     int16_t *last, const double *dataPairs, int16_t lastData, int16_t) {
    if (!outPairs)
        return;
    splines::Samples samples = splines::collectSamples(dataPairs, lastData, weights);
    double bound = p > 0 ? static_cast<double>(p) : 0.0;
    evaluate(splines::smoothingSpline(samples, bound), outPairs, outPairs + 1, 2, first, last);
}

void InterpolateSpline(const double *targetX, double *targetY, int16_t *first, int16_t *last,
                       const double *pairs, int16_t lastPair, int16_t) {
    if (!targetX || !targetY)
        return;
    splines::Samples samples = splines::collectSamples(pairs, lastPair, nullptr);
    evaluate(splines::interpolatingSpline(samples), targetX, targetY, 1, first, last);
}

void PowerFit(const double *pairs, int16_t firstPair, int16_t lastPair, int16_t lowPower,
              int16_t highPower, double *coefficients) {
    splines::fitPowers(pairs, firstPair, lastPair, lowPower, highPower, coefficients);
}

void SmoothCurve(const double *x, double *y, int16_t passes, int16_t first, int16_t last) {
    splines::smoothCurve(x, y, passes, first, last);
}
}
