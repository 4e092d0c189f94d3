// The principal components against reference LAPACK: the shares against the singular values of
// the base spectra (dgesvd), the target transformation against the L × L grid projector built
// from an independent eigen-decomposition of the Gram matrix (dsyev).
#include "pca_fixture.h"

#include <cstddef>
#include <numeric>

extern "C" {
void dgesvd_(const char *jobu, const char *jobvt, const int *m, const int *n, double *a,
             const int *lda, double *s, double *u, const int *ldu, double *vt, const int *ldvt,
             double *work, const int *lwork, int *info, size_t jobuLength, size_t jobvtLength);
void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda, double *w,
            double *work, const int *lwork, int *info, size_t jobzLength, size_t uploLength);
}

using namespace orven;
using namespace orven::testing;

namespace {

// The base spectra over their working range as the columns of an L × N column-major matrix.
std::vector<double> columns(const SpectrumList &spectra, int first, int last) {
    std::vector<double> a;
    for (int j = 0; j < spectra.count(); ++j)
        for (int k = first; k <= last; ++k)
            a.push_back((*spectra.at(j).Mu)[static_cast<size_t>(k)]);
    return a;
}

// 100·s_k² / Σ s² for the singular values s of the L × N matrix, largest first.
std::vector<double> svdShares(std::vector<double> a, int rows, int cols) {
    std::vector<double> s(static_cast<size_t>(std::min(rows, cols)));
    int lwork = -1, info = 0, one = 1;
    double query = 0, dummy = 0;
    dgesvd_("N", "N", &rows, &cols, a.data(), &rows, s.data(), &dummy, &one, &dummy, &one, &query,
            &lwork, &info, 1, 1);
    lwork = static_cast<int>(query);
    std::vector<double> work(static_cast<size_t>(lwork));
    dgesvd_("N", "N", &rows, &cols, a.data(), &rows, s.data(), &dummy, &one, &dummy, &one,
            work.data(), &lwork, &info, 1, 1);
    EXPECT_EQ(info, 0);
    double total = 0;
    for (double v : s)
        total += v * v;
    std::vector<double> shares;
    for (double v : s)
        shares.push_back(100 * v * v / total);
    shares.resize(static_cast<size_t>(cols), 0.0);
    return shares;
}

} // namespace

class PCAReference : public PCATest {
protected:
    void expectSharesMatchSvd(const PCAResult &r, int first, int last) {
        const int rows = last - first + 1, cols = spectra.count();
        std::vector<double> reference = svdShares(columns(spectra, first, last), rows, cols);
        ASSERT_EQ(r.shares.size(), reference.size());
        for (size_t k = 0; k < reference.size(); ++k)
            EXPECT_NEAR(r.shares[k], reference[k], 1e-9) << "component " << k + 1;
    }
};

TEST_F(PCAReference, SharesMatchTheSingularValuesOfSyntheticSpectra) {
    addFamily(10);
    PCAResult r = run("all");
    ASSERT_EQ(r.status, PCAStatus::Done);
    expectSharesMatchSvd(r, 20, 280);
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
    std::vector<double> d(n), work(10 * n);
    int order = n, lwork = 10 * n, info = 0;
    dsyev_("V", "U", &order, g.data(), &order, d.data(), work.data(), &lwork, &info, 1, 1);
    ASSERT_EQ(info, 0);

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
