// χ² maps: their ranges, the decomposed and the exact map, the ordered cell list and the region
// walk, the map's correlation coefficient, the readout and the pixel rules of the map area.
#include "fitting_fixture.h"
#include "line_data.h"

#include "fitting/chi2map.h"
#include "fitting/mapfile.h"
#include "fitting/statistics.h"

#include <algorithm>
#include <cmath>

namespace orven::testing {
namespace {

// A workspace of three parameters whose curvatures are set by hand.
class MapTest : public FittingTest {
protected:
    CurvatureTable table(double gxx, double gyy, double gxy, double vx, double vy) {
        spectra.append(FitSpectrum(
            {1, 2, 3, 4}, [](double e) { return e; }, "a+b*E+c"));
        Spectrum &s = spectra.at(0);
        AddParameter(s, 'a', vx);
        AddParameter(s, 'b', 1);
        AddParameter(s, 'c', vy);
        workspace.rebuild(s, spectra, nullptr);
        CurvatureTable t(workspace, constraints);
        const double g[3] = {gxx, 5, gyy};
        for (int i = 1; i <= 3; ++i) {
            t.entry(i).curvature = g[i - 1];
            t.entry(i).curvatureValid = g[i - 1] > 0;
            t.cell(i, i).curvature = g[i - 1];
        }
        t.cell(1, 3).curvature = t.cell(3, 1).curvature = gxy;
        return t;
    }

    SpectrumList spectra;
    FitWorkspace workspace;
    ConstraintSet constraints;
};

TEST_F(MapTest, RangesAreFourDeviationsOfTheJointEllipse) {
    const CurvatureTable t = table(2, 8, 1, 5, -0.1);
    const std::optional<MapRanges> r = ComputeMapRanges(t, 0, 2);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->ellipticity, 1.0 / 16);
    EXPECT_EQ(EllipticityText(r->ellipticity), "0.0625");
    EXPECT_FALSE(EllipticityIsOdd(r->ellipticity));
    const double hx = 4 * std::sqrt(2.0 * 8 / 15), hy = 4 * std::sqrt(2.0 * 2 / 15);
    // a is not the last parameter: its range stays within 0.5 … 50.
    EXPECT_DOUBLE_EQ(r->xmin, std::max(5 - hx, 0.5));
    EXPECT_DOUBLE_EQ(r->xmax, 5 + hx);
    // c is the last one: its range may cross zero.
    EXPECT_DOUBLE_EQ(r->ymin, -0.1 - hy);
    EXPECT_DOUBLE_EQ(r->ymax, -0.1 + hy);
}

TEST_F(MapTest, NearlyDependentPairsTakeTheirOwnDeviations) {
    const double gxy = std::sqrt(0.99999 * 2 * 8);
    const CurvatureTable t = table(2, 8, gxy, -3, 40);
    const std::optional<MapRanges> r = ComputeMapRanges(t, 2, 0); // c on x, a on y
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->xmin, 40 - 4 * std::sqrt(2.0 / 8));
    EXPECT_DOUBLE_EQ(r->xmax, 40 + 4 * std::sqrt(2.0 / 8));
    // a is negative: its range stays between 10·a and 0.1·a.
    EXPECT_DOUBLE_EQ(r->ymin, -3 - 4.0);
    EXPECT_DOUBLE_EQ(r->ymax, -0.3);
}

TEST_F(MapTest, AValueOfZeroOnAnAxisButTheLastGetsAnEmptyRange) {
    const std::optional<MapRanges> r = ComputeMapRanges(table(2, 8, 1, 0, 1), 0, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->xmin, 0);
    EXPECT_EQ(r->xmax, 0);
}

TEST_F(MapTest, ParametersWithoutCurvatureHaveNoMap) {
    EXPECT_FALSE(ComputeMapRanges(table(2, -1, 1, 1, 1), 0, 2));
    const CurvatureTable valid = table(2, 8, 1, 1, 1);
    EXPECT_FALSE(ComputeMapRanges(valid, 0, 3));
    EXPECT_FALSE(ComputeMapRanges(valid, -1, 2));
    EXPECT_TRUE(EllipticityIsOdd(1.0));
    EXPECT_TRUE(EllipticityIsOdd(-0.01));
}

// The decomposed map of a Gaussian centred on a grid point, with equal densities in mirrored
// cells.
Chi2Map gaussianMap(int nx, int ny, double gxy, MapObserver observer = {}) {
    Chi2Map map;
    map.allocate(nx, ny);
    map.ranges = {-4, 4, -8, 8, 0};
    MapInput in;
    in.gXX = 2;
    in.gYY = 0.5;
    in.gXY = gxy;
    in.fittedChi2 = 7;
    map.computeDecomposed(in, observer);
    return map;
}

// The ordered list as the map builds it cell by cell: a new maximum becomes the head, any other
// cell goes behind every cell at least as dense.
std::vector<int> insertionOrder(const std::vector<double> &densities) {
    std::vector<int> list;
    double maximum = -1e300;
    for (int cell = 0; cell < static_cast<int>(densities.size()); ++cell) {
        const double d = densities[static_cast<size_t>(cell)];
        if (d > maximum) {
            maximum = d;
            list.insert(list.begin(), cell);
            continue;
        }
        size_t at = 1;
        while (at < list.size() && densities[static_cast<size_t>(list[at])] >= d)
            ++at;
        list.insert(list.begin() + static_cast<long>(at), cell);
    }
    return list;
}

TEST(Chi2Map, DecomposedCellsFollowTheQuadraticForm) {
    const Chi2Map map = gaussianMap(9, 17, 0.3);
    const MapLayer &l = map.layer(MapMode::Decomposed);
    ASSERT_TRUE(l.ready);
    EXPECT_EQ(map.x(1), -4);
    EXPECT_EQ(map.x(9), 4);
    EXPECT_EQ(map.y(1), 8); // the top row holds ymax
    EXPECT_EQ(map.y(17), -8);
    const int cell = map.cellIndex(2, 3);
    const double dx = map.x(2), dy = map.y(3);
    const double chi2 = 7 + 0.5 * (2 * dx * dx + 0.5 * dy * dy) + 0.3 * dx * dy;
    EXPECT_DOUBLE_EQ(l.chi2[static_cast<size_t>(cell)], chi2);
    // The maximum is the centre, density 1 relative to it.
    EXPECT_EQ(l.order.front(), map.cellIndex(5, 9));
    EXPECT_EQ(l.density[static_cast<size_t>(map.cellIndex(5, 9))], 1);
    EXPECT_NEAR(l.density[static_cast<size_t>(cell)], std::exp(-(chi2 - 7) / 2), 1e-15);
    double sum = 0;
    for (double q : l.probability)
        sum += q;
    EXPECT_NEAR(sum, 1, 1e-12);
}

TEST(Chi2Map, TheOrderIsTheInsertionListTiesKeptInComputingOrder) {
    const Chi2Map map = gaussianMap(9, 17, 0); // mirrored cells tie
    const MapLayer &l = map.layer(MapMode::Decomposed);
    std::vector<double> raw(l.density.size());
    for (size_t c = 0; c < raw.size(); ++c)
        raw[c] = l.density[c] * l.maximum;
    EXPECT_EQ(l.order, insertionOrder(raw));
    // Cells (4, 9) and (6, 9) tie; (4, 9) was computed first.
    const auto at = [&l](int cell) { return std::find(l.order.begin(), l.order.end(), cell); };
    EXPECT_LT(at(map.cellIndex(4, 9)), at(map.cellIndex(6, 9)));
}

TEST(Chi2Map, ConfidenceLevelZeroMarksOnlyTheMaximum) {
    Chi2Map map = gaussianMap(9, 17, 0.3);
    const std::optional<double> z = map.findRegion(MapMode::Decomposed, 0);
    ASSERT_TRUE(z);
    EXPECT_EQ(*z, 1);
    EXPECT_EQ(RegionLevelText(*z), "Z level(max=1) =1.0000");
    const MapLayer &l = map.layer(MapMode::Decomposed);
    EXPECT_EQ(std::count(l.inRegion.begin(), l.inRegion.end(), 1), 1);
    EXPECT_EQ(l.inRegion[static_cast<size_t>(map.cellIndex(5, 9))], 1);
}

TEST(Chi2Map, TheRegionIsTheDensestCellsHoldingTheLevel) {
    Chi2Map map = gaussianMap(41, 41, 0.3);
    const std::optional<double> z = map.findRegion(MapMode::Decomposed, DefaultConfidenceLevel);
    ASSERT_TRUE(z);
    const MapLayer &l = map.layer(MapMode::Decomposed);
    double inside = 0, last = 0;
    size_t marked = 0;
    for (size_t c = 0; c < l.density.size(); ++c)
        if (l.inRegion[c]) {
            inside += l.probability[c];
            ++marked;
            EXPECT_GE(l.density[c], *z);
        } else {
            EXPECT_LE(l.density[c], *z);
        }
    EXPECT_GE(inside, DefaultConfidenceLevel);
    last = l.probability[static_cast<size_t>(l.order[marked - 1])];
    EXPECT_LT(inside - last, DefaultConfidenceLevel);
    // For a two-dimensional Gaussian 39.3 % lie inside the level e^(−1/2).
    EXPECT_NEAR(*z, std::exp(-0.5), 0.05);
    map.clearMarks();
    EXPECT_EQ(std::count(l.inRegion.begin(), l.inRegion.end(), 1), 0);
}

TEST(Chi2Map, TheMapCorrelationIsThatOfTheEllipse) {
    // The covariance of exp(−½ Δᵀ(g/2)Δ) has the correlation −g_xy / √(g_xx·g_yy).
    Chi2Map map;
    map.allocate(201, 201);
    map.ranges = {-6, 6, -12, 12, 0};
    MapInput in;
    in.gXX = 2;
    in.gYY = 0.5;
    in.gXY = 0.6;
    ASSERT_TRUE(map.computeDecomposed(in, {}));
    const std::optional<double> r = map.layer(MapMode::Decomposed).correlation;
    ASSERT_TRUE(r);
    EXPECT_NEAR(*r, -0.6, 1e-3);
    EXPECT_EQ(MapCorrelationText(std::nullopt), "-----");
    EXPECT_EQ(MapCorrelationText(-0.6), "-6.000e-1");
}

TEST(Chi2Map, FarCellsHaveDensityZeroAndArePaintedAsTheyCome) {
    std::vector<int> shades;
    MapObserver observer;
    observer.paintPixel = [&shades](int, int, int shade) { shades.push_back(shade); };
    Chi2Map map;
    map.allocate(3, 2);
    map.ranges = {-100, 100, -1, 0, 0};
    MapInput in;
    in.gXX = 1.6; // χ² − χ²₀ = 8000 at x = ±100
    ASSERT_TRUE(map.computeDecomposed(in, observer));
    const MapLayer &l = map.layer(MapMode::Decomposed);
    EXPECT_EQ(l.density[static_cast<size_t>(map.cellIndex(1, 1))], 0);
    EXPECT_EQ(l.density[static_cast<size_t>(map.cellIndex(3, 2))], 0);
    // Column 2: y = 0 gives density 1, y = −1 (no curvature in y) also 1.
    EXPECT_EQ(shades, (std::vector<int>{0, 0, 255, 255, 0, 0}));
}

TEST(Chi2Map, AStopLeavesTheCellsNotReachedOutside) {
    int polls = 0;
    MapObserver observer;
    observer.stopRequested = [&polls] { return ++polls == 3; };
    Chi2Map map = gaussianMap(9, 17, 0.3, observer);
    const MapLayer &l = map.layer(MapMode::Decomposed);
    ASSERT_TRUE(l.ready);
    EXPECT_EQ(l.order.size(), 2u * 17);
    EXPECT_EQ(l.density[static_cast<size_t>(map.cellIndex(3, 1))], -1);
    EXPECT_EQ(l.probability[static_cast<size_t>(map.cellIndex(3, 1))], 0);
    EXPECT_EQ(MapValueText(-1), "1.70141e+38");

    observer.stopRequested = [] { return true; };
    const Chi2Map none = gaussianMap(9, 17, 0.3, observer);
    EXPECT_FALSE(none.layer(MapMode::Decomposed).ready);
}

TEST(Chi2Map, TheReadoutShowsPixelCoordinatesAndTheDensity) {
    const Chi2Map map = gaussianMap(9, 17, 0.3);
    EXPECT_EQ(MapReadoutText(map, MapMode::Decomposed, 5, 9), "(5,9)=(0.000,\n\r0.000)=1.000");
    const std::string exact = MapReadoutText(map, MapMode::Exact, 5, 9);
    EXPECT_EQ(exact, "(5,9)=(0.000,\n\r0.000)=");
    // Beyond the map (a cut pixel count) the coordinates go on, without a density.
    EXPECT_EQ(MapReadoutText(map, MapMode::Decomposed, 10, 18), "(10,18)=(5.000,\n\r-9.000)=");
}

TEST(PixelGrant, CutsTheCountToTheRoom) {
    const std::optional<PixelGrant> fits = GrantPixels(100, 300);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->count, 100);
    EXPECT_EQ(fits->offsetLimit, 0);
    EXPECT_FALSE(fits->arrows);
    const std::optional<PixelGrant> cut = GrantPixels(500, 320);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->count, 320);
    EXPECT_EQ(cut->offsetLimit, 180);
    EXPECT_TRUE(cut->arrows);
    EXPECT_FALSE(GrantPixels(1, 300));
}

TEST(ChooseAxis, MovesOnFromTheOtherAxisParameter) {
    EXPECT_EQ(ChooseAxis(2, 0, 4), 2);
    EXPECT_EQ(ChooseAxis(1, 1, 4), 2);
    EXPECT_EQ(ChooseAxis(3, 3, 4), 0); // from the last to the first
}

// The least-squares straight line with its statistics evaluated, unknown errors.
class EvaluatedLine : public FittingTest {
protected:
    void SetUp() override {
        FittingTest::SetUp();
        if (HasFatalFailure())
            return;
        spectra.append(FitSpectrum(LineEnergies(), LineData, "a+b*E"));
        AddParameter(s(), 'a', line.a, 1e-3, true);
        AddParameter(s(), 'b', line.b, 1e-3, true);
        workspace.rebuild(s(), spectra, nullptr);
        statistics.open(workspace, constraints);
        statistics.refresh(workspace, constraints, "");
        ASSERT_TRUE(statistics.evaluate({s(), spectra, workspace, constraints, nullptr, "0", {}}));
    }
    Spectrum &s() { return spectra.at(0); }

    const LineFit line = LeastSquaresLine();
    SpectrumList spectra;
    FitWorkspace workspace;
    ConstraintSet constraints;
    Statistics statistics;
};

// The correlation the table and the correlation-matrix file show is the one the map of the two
// parameters of a straight line shows: that of the least-squares estimates, negative here (the
// map, cut at four standard deviations, loses some 2e-4 of it).
TEST_F(EvaluatedLine, TheMapAndTheTableAgreeOnTheCorrelation) {
    const CurvatureTable &t = statistics.table();
    ASSERT_TRUE(t.cell(1, 2).defined);
    const std::optional<MapRanges> ranges = ComputeMapRanges(t, 0, 1);
    ASSERT_TRUE(ranges);
    Chi2Map map; // an odd count puts the fitted point on a pixel
    map.allocate(101, 101);
    map.ranges = *ranges;
    ASSERT_TRUE(map.computeDecomposed(MapInputOf(t, 0, 1, statistics.fitted().scaled), {}));
    const std::optional<double> r = map.layer(MapMode::Decomposed).correlation;
    ASSERT_TRUE(r);
    EXPECT_LT(*r, 0);
    EXPECT_NEAR(*r, t.cell(1, 2).correlation, 1e-3);
}

// At the least-squares line χ² is exactly its quadratic form: the exact map is the decomposed
// one.
TEST_F(EvaluatedLine, TheExactMapOfALinearModelIsTheDecomposedOne) {
    const CurvatureTable &t = statistics.table();
    const std::optional<MapRanges> ranges = ComputeMapRanges(t, 0, 1);
    ASSERT_TRUE(ranges);

    Chi2Map map;
    map.allocate(12, 10);
    map.ranges = *ranges;
    const MapInput in = MapInputOf(t, 0, 1, statistics.fitted().scaled);
    int painted = 0;
    MapObserver observer;
    observer.paintPixel = [&painted](int, int, int) { ++painted; };
    ASSERT_TRUE(map.computeExact(in, workspace, constraints, statistics.fitted().scale, observer));
    ASSERT_TRUE(map.computeDecomposed(in, {}));
    EXPECT_EQ(painted, 120);
    const MapLayer &exact = map.layer(MapMode::Exact);
    const MapLayer &decomposed = map.layer(MapMode::Decomposed);
    for (size_t c = 0; c < exact.chi2.size(); ++c)
        EXPECT_NEAR(exact.chi2[c], decomposed.chi2[c], 1e-6 * decomposed.chi2[c]) << c;
    EXPECT_NEAR(*exact.correlation, *decomposed.correlation, 1e-6);
    // Vertex 0 is evaluated again at the end: the curves show the fitted point.
    EXPECT_NEAR((*s().FitCurve)[4], line.a + 4 * line.b, 1e-12);
}

} // namespace
} // namespace orven::testing
