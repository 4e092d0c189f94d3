// Removing a data point: every per-point array loses the same point, so that currents, flags and
// the reference curve stay with their energies; too short a spectrum refuses.
#include "spectra/deletepoint.h"

#include <gtest/gtest.h>

using namespace orven;

namespace {

// Point i carries i in the energies, 100 + i in mu, 200 + i in i0 and so on, so that a shifted
// array shows which point each element came from.
std::unique_ptr<Spectrum> numberedSpectrum(int count) {
    auto s = CreateSpectrum("n.dat", SpectrumKind::Full, nullptr, "/data/n.dat");
    // LastIndex is the index of the last point, not a count: ten points give 9.
    s->LastIndex = static_cast<int16_t>(count - 1);
    // The optional curves have to exist before they can be numbered. They start as zeros, so
    // elements past `count` stay 0.
    s->I0.emplace(ZeroCurve());
    s->I1.emplace(ZeroCurve());
    s->RefCurve.emplace(ZeroCurve());
    s->RefCurveDer.emplace(ZeroCurve());
    s->DeconvResult.emplace(ZeroCurve());
    // The spectrum starts with the deconvolution result as its mu, so that a test can see the
    // deletion switch back to the initial mu.
    s->MuSource = MuSourceKind::DeconvResult;
    s->HasConvOfDeconv = 1;
    // All flags are set first, then those of the used points alternate 0, 1, 0, 1, so a shift by
    // one place changes each of them.
    s->Params.PointFlags.emplace().fill(1);
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<size_t>(i);
        (*s->EnergyRaw)[k] = (*s->InitialEnergy)[k] = (*s->Energy)[k] = 8900 + i;
        (*s->InitialMu)[k] = 100 + i;
        (*s->I0)[k] = 200 + i;
        (*s->I1)[k] = 300 + i;
        (*s->RefCurve)[k] = 400 + i;
        (*s->RefCurveDer)[k] = 500 + i;
        (*s->Params.PointFlags)[k] = static_cast<uint8_t>(i % 2);
    }
    // For ten points the working range is 2 to 8 and the pre-edge range 3 to 7, so removing a
    // point in the middle falls inside both.
    s->Params.WorkFirst = 2;
    s->Params.WorkLast = static_cast<int16_t>(count - 2);
    s->Params.PreedgeFirst = 3;
    s->Params.PreedgeLast = 7;
    return s;
}

// The element at `k` after removing `removed` came from point k or k + 1.
double source(int k, int removed) {
    // With point 4 removed, element 3 still comes from point 3, while element 4 now comes from
    // point 5.
    return k < removed ? k : k + 1;
}

TEST(DeletePoint, EveryPerPointArrayLosesTheSamePoint) {
    // The first, a middle and the last of the ten points. Removing the first shifts every element;
    // removing the last shifts none and just lowers LastIndex.
    for (int removed : {0, 4, 9}) {
        auto s = numberedSpectrum(10);
        ASSERT_TRUE(DeletePoint(*s, removed)) << removed;
        EXPECT_EQ(s->LastIndex, 8);
        for (int k = 0; k <= 8; ++k) {
            const auto i = static_cast<size_t>(k);
            const double from = source(k, removed);
            EXPECT_EQ((*s->EnergyRaw)[i], 8900 + from) << removed << " " << k;
            EXPECT_EQ((*s->InitialEnergy)[i], 8900 + from);
            EXPECT_EQ((*s->Energy)[i], 8900 + from);
            EXPECT_EQ((*s->InitialMu)[i], 100 + from);
            EXPECT_EQ((*s->I0)[i], 200 + from);
            EXPECT_EQ((*s->I1)[i], 300 + from);
            EXPECT_EQ((*s->RefCurve)[i], 400 + from);
            EXPECT_EQ((*s->RefCurveDer)[i], 500 + from);
            // The flag's parity follows the original point: after removing point 4, element 4 must
            // hold the flag of point 5, which is 1.
            EXPECT_EQ((*s->Params.PointFlags)[i], static_cast<int>(from) % 2);
        }
    }
}

TEST(DeletePoint, TheDeconvolutionResultIsDroppedAndTheRangesKeepTheirPoints) {
    auto s = numberedSpectrum(10);
    // Point 5 lies between the starts and the ends of both ranges, so the starts 2 and 3 stay
    // while the ends 8 and 7 drop by one.
    ASSERT_TRUE(DeletePoint(*s, 5));
    EXPECT_FALSE(s->DeconvResult);
    EXPECT_EQ(s->MuSource, MuSourceKind::InitialMu);
    // Compares addresses: the source must be the initial curve itself, not merely one with equal
    // values.
    EXPECT_EQ(s->muSource(), s->InitialMu.get());
    EXPECT_EQ(s->HasConvOfDeconv, 0);
    EXPECT_EQ(s->Params.WorkFirst, 2) << "below the point: unchanged";
    EXPECT_EQ(s->Params.WorkLast, 7) << "above it: the same point, one lower";
    EXPECT_EQ(s->Params.PreedgeFirst, 3);
    EXPECT_EQ(s->Params.PreedgeLast, 6);
}

TEST(DeletePoint, AFullSpectrumKeepsFourThousandPoints) {
    auto s = numberedSpectrum(CurveSize);
    // The removed point sits in the last element of the arrays, so nothing follows it that could
    // move down, and the point before it must keep its value.
    ASSERT_TRUE(DeletePoint(*s, MaxPointIndex));
    EXPECT_EQ(s->LastIndex, MaxPointIndex - 1);
    EXPECT_EQ((*s->I0)[MaxPointIndex - 1], 200 + MaxPointIndex - 1);
}

TEST(DeletePoint, SixPointsOrAnIndexOutsideTheSpectrumChangeNothing) {
    // The smallest permitted spectrum: one point fewer would be too short, so even a valid index
    // is refused.
    auto six = numberedSpectrum(MinimumPointCount);
    const Spectrum before = *six;
    EXPECT_FALSE(DeletePoint(*six, 2));
    EXPECT_EQ(six->LastIndex, MinimumPointCount - 1);
    EXPECT_EQ(*six->I0, *before.I0);
    EXPECT_TRUE(six->DeconvResult) << "a refused deletion keeps everything";

    auto seven = numberedSpectrum(MinimumPointCount + 1);
    // Seven points have the indices 0 to 6. The cases are one below the range, one just past its
    // end, and one past the end of the arrays.
    for (int outside : {-1, MinimumPointCount + 1, MaxPointIndex + 1})
        EXPECT_FALSE(DeletePoint(*seven, outside)) << outside;
    EXPECT_EQ(seven->LastIndex, MinimumPointCount);
    // The last valid index is accepted, and the spectrum comes down to exactly the minimum size.
    EXPECT_TRUE(DeletePoint(*seven, MinimumPointCount));
    EXPECT_EQ(seven->LastIndex, MinimumPointCount - 1);
}

} // namespace
