// The exported entries: argument checks and the index ranges; the arithmetic lives in the
// files beside this one.
#include "splines.h"

#include "natural_splines.h"
#include "power_fit.h"
#include "smooth_curve.h"

#include <algorithm>

namespace {

/// The samples and the curve of one call, kept by each thread from call to call so that their
/// storage is reused.
struct CallStorage {
    splines::Samples samples;
    splines::SplineCurve curve;

    static CallStorage &ofThisThread() {
        thread_local CallStorage storage;
        return storage;
    }
};

/// y[i * stride] := curve(x[i * stride]) over the caller's range; nothing for an empty curve.
void evaluate(const splines::SplineCurve &curve, const double *x, double *y, int stride,
              const int16_t *first, const int16_t *last) {
    if (curve.empty() || !first || !last)
        return;
    curve.evaluate(x, y, stride, std::max<int>(*first, 0), *last);
}

} // namespace

extern "C" {

void SmoothingSpline(float p, const double *weights, double *outPairs, int16_t *first,
                     int16_t *last, const double *dataPairs, int16_t lastData, int16_t) {
    if (!outPairs)
        return;
    CallStorage &call = CallStorage::ofThisThread();
    splines::collectSamples(dataPairs, lastData, weights, call.samples);
    double bound = p > 0 ? static_cast<double>(p) : 0.0;
    splines::smoothingSpline(call.samples, bound, call.curve);
    evaluate(call.curve, outPairs, outPairs + 1, 2, first, last);
}

void InterpolateSpline(const double *targetX, double *targetY, int16_t *first, int16_t *last,
                       const double *pairs, int16_t lastPair, int16_t) {
    if (!targetX || !targetY)
        return;
    CallStorage &call = CallStorage::ofThisThread();
    splines::collectSamples(pairs, lastPair, nullptr, call.samples);
    splines::interpolatingSpline(call.samples, call.curve);
    evaluate(call.curve, targetX, targetY, 1, first, last);
}

void PowerFit(const double *pairs, int16_t firstPair, int16_t lastPair, int16_t lowPower,
              int16_t highPower, double *coefficients) {
    splines::fitPowers(pairs, firstPair, lastPair, lowPower, highPower, coefficients);
}

void SmoothCurve(const double *x, double *y, int16_t passes, int16_t first, int16_t last) {
    splines::smoothCurve(x, y, passes, first, last);
}
}
