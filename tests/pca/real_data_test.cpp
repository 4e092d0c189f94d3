// The principal components of the measured spectra of the shared data against an independent
// singular-value decomposition. The spectra cover different edges and energy ranges, so each is
// put on one common grid of points: its own energy range divided into the same number of steps
// (mu interpolated linearly), scaled to unit length so that every spectrum counts.
#include "../spectra/reading_support.h"

#include "lapack_reference.h"
#include "pca/analysis.h"

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;
using namespace orven;

namespace {

constexpr int GridPoints = 500;

fs::path XasDirectory() {
    return fs::path(ORVEN_SHARED_DATA) / "xas";
}

// Mu of `s` on GridPoints equal steps from its first to its last energy, with unit length;
// nothing when the file gave no usable absorption.
std::optional<std::vector<double>> OnCommonGrid(const Spectrum &s) {
    const Curve &e = *s.EnergyRaw, &mu = *s.InitialMu;
    const int last = s.LastIndex;
    if (last < 1 || reading_test::IsPlaceholder(s))
        return std::nullopt;
    std::vector<double> values;
    double length = 0;
    int i = 0;
    for (int k = 0; k < GridPoints; ++k) {
        const double energy = e[0] + (e[last] - e[0]) * k / (GridPoints - 1);
        while (i < last - 1 && e[i + 1] < energy)
            ++i;
        const double t = (energy - e[i]) / (e[i + 1] - e[i]);
        const double v = mu[i] + t * (mu[i + 1] - mu[i]);
        if (!std::isfinite(v))
            return std::nullopt;
        values.push_back(v);
        length += v * v;
    }
    if (!(length > 0))
        return std::nullopt;
    for (double &v : values)
        v /= std::sqrt(length);
    return values;
}

class RealDataPCA : public reading_test::ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        if (IsSkipped())
            return;
        if (!fs::is_directory(XasDirectory()))
            GTEST_SKIP() << "no shared data in " << XasDirectory();
        installShippedDefaults();
        // A file with a zero current ends there, as a user would choose.
        host = FixedAnswerHost(WrongDataAnswer::SetEndHere);
    }
};

TEST_F(RealDataPCA, SharesOfTheMeasuredSpectraMatchTheirSingularValues) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(XasDirectory()))
        if (entry.path().filename() != "SOURCES.md")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    SpectrumList spectra;
    std::vector<double> matrix;
    for (const fs::path &file : files) {
        DataType type = DetermineDataType(app, file.string(), SpectrumTypes());
        auto s = read(file.string(), type.type);
        auto values = OnCommonGrid(*s);
        if (!values)
            continue;
        s->Mu.emplace(ZeroCurve());
        std::copy(values->begin(), values->end(), s->Mu->begin());
        s->Params.WorkFirst = 0;
        s->Params.WorkLast = GridPoints - 1;
        matrix.insert(matrix.end(), values->begin(), values->end());
        spectra.append(std::move(s));
    }
    ASSERT_GE(spectra.count(), 20) << "most of the shared spectra read";

    PCASettings settings{1, "all"};
    PCAResult r = RunPCA(settings, "all", KeptComponents(), spectra, -1, nullptr);
    ASSERT_EQ(r.status, PCAStatus::Done);
    pca_reference::ExpectSameShares(r.shares,
                                    pca_reference::SvdShares(matrix, GridPoints, spectra.count()));
    for (int i = 0; i < spectra.count(); ++i) {
        const Curve &rec = *spectra.at(i).PCAorTargetCurve, &mu = *spectra.at(i).Mu;
        for (int k = 0; k < GridPoints; ++k)
            ASSERT_NEAR(rec[k], mu[k], 1e-12) << spectra.at(i).FileName << " at point " << k;
    }
}

} // namespace
