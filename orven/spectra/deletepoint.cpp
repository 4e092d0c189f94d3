#include "spectra/deletepoint.h"

#include <algorithm>

namespace orven {
namespace {

template <class Array> void removeElement(Array &a, int index, int last) {
    std::copy(a.begin() + index + 1, a.begin() + last + 1, a.begin() + index);
}

// An index that named a point above the removed one names the same point one lower.
void follow(int16_t &i, int index, int newLast) {
    if (i > index)
        --i;
    i = static_cast<int16_t>(std::clamp<int>(i, 0, newLast));
}

} // namespace

bool DeletePoint(Spectrum &s, int index) {
    const int last = s.LastIndex;
    if (index < 0 || index > last || last > MaxPointIndex || last + 1 <= MinimumPointCount)
        return false;
    // The deconvolution's curves go below; removing from them first does no harm.
    for (Owned<Curve> *curve : PointCurves(s))
        if (*curve)
            removeElement(**curve, index, last);
    if (s.Params.PointFlags)
        removeElement(*s.Params.PointFlags, index, last);
    s.DeconvResult.reset();
    s.ConvOfDeconvMu.reset();
    s.ConvOfDeconvWork.reset();
    s.HasConvOfDeconv = 0;
    s.MuSource = MuSourceKind::InitialMu;
    s.LastIndex = static_cast<int16_t>(last - 1);
    SpectrumParams &p = s.Params;
    for (int16_t *i : {&p.RangeFirst, &p.RangeLast, &p.WorkFirst, &p.WorkLast, &p.PreedgeFirst,
                       &p.PreedgeLast, &p.PostedgeFirst, &p.PostedgeLast})
        follow(*i, index, s.LastIndex);
    s.Revision = NewRevision();
    return true;
}

} // namespace orven
