// The principal components of synthetic spectra against reference LAPACK: the shares against
// the singular values of the base spectra, the target transformation against the L × L grid
// projector built from an independent eigen-decomposition of the Gram matrix.
#include "pca_fixture.h"

#include "lapack_reference.h"

#include <numeric>

using namespace orven;
using namespace orven::testing;
using pca_reference::SvdShares;

namespace {

// The base spectra over their working range as the columns of an L × N column-major matrix.
std::vector<double> columns(const SpectrumList &spectra, int first, int last) {
    std::vector<double> a;
    for (int j = 0; j < spectra.count(); ++j)
        for (int k = first; k <= last; ++k)
            a.push_back((*spectra.at(j).Mu)[static_cast<size_t>(k)]);
    return a;
}

} // namespace

class PCAReference : public PCATest {};

TEST_F(PCAReference, SharesMatchTheSingularValuesOfSyntheticSpectra) {
    addFamily(10);
    PCAResult r = run("all");
    ASSERT_EQ(r.status, PCAStatus::Done);
    pca_reference::ExpectSameShares(r.shares, SvdShares(columns(spectra, 20, 280), 261, 10));
}

// The target transformation as the grid projector T = Σ_kept PC_n·PC_nᵀ with
// PC_n = Σ_j mu_j·v_n[j]/√d_n, applied to the target.
TEST_F(PCAReference, TargetTransformationEqualsTheGridProjector) {
    constexpr int n = 6, first = 20, last = 280, length = last - first + 1;
    addFamily(n);
    Spectrum &target = add([](double e) { return FamilyMu(11, e) + 0.2 * std::cos(e / 13); });
    kept.toggle(4);
    kept.toggle(6);
    ASSERT_EQ(run("1-6", n).status, PCAStatus::Done);

    const std::vector<double> m = columns(spectra, first, last);
    std::vector<double> g(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            g[i + n * j] = std::inner_product(m.begin() + i * length, m.begin() + (i + 1) * length,
                                              m.begin() + j * length, 0.0);
    const std::vector<double> d = pca_reference::SymmetricEigen(g, n);
    ASSERT_EQ(d.size(), static_cast<size_t>(n));

    std::vector<std::vector<double>> pc;
    for (int component : {1, 2, 3, 5}) {
        const int column = n - component; // dsyev orders eigenvalues ascending
        std::vector<double> curve(length, 0.0);
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < length; ++k)
                curve[k] += m[j * length + k] * g[j + n * column] / std::sqrt(d[column]);
        pc.push_back(curve);
    }
    for (int a = 0; a < length; ++a) {
        double tt = 0;
        for (int b = 0; b < length; ++b) {
            double t = 0;
            for (const std::vector<double> &curve : pc)
                t += curve[a] * curve[b];
            tt += t * (*target.Mu)[first + b];
        }
        EXPECT_NEAR((*target.PCAorTargetCurve)[first + a], tt, 1e-10) << "point " << first + a;
    }
}
