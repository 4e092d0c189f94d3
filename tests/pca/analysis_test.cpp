/*
 * Runs the principal-component analysis on small synthetic spectra and compares the outcome with
 * answers known from linear algebra. A fixture test fills the spectrum list, passes the typed text
 * and the index of the current spectrum to run, then reads the status, the shares, the curves left
 * in the spectra, the stored text and the recorded messages. The text counts spectra from 1, while
 * spectra.at and the current index count from 0. Settings, kept components and curves persist
 * between runs inside one test, so the order of runs matters.
 */
#include "pca_fixture.h"

using namespace orven;
using namespace orven::testing;

namespace {

const char *const DifferentGrids =
    "These spectra have different grids, you should transform these.\n"
    "The fist node energy of the new grid must lie within experimental energy region in every "
    "spectrum";
const char *const TargetOnOtherGrid =
    "Current spectrum cannot have the target transformation\n"
    "because its grid and grids of the base spectra are different";

// The largest difference of two curves over the working range 20 … 280; NaN when any is NaN.
double maxDifference(const Curve &a, const Curve &b) {
    double d = 0;
    for (size_t k = 20; k <= 280; ++k) {
        const double x = std::abs(a[k] - b[k]);
        // std::max(d, x) would keep d when x is NaN and hide it. Returning the NaN makes the
        // caller's check fail, since NaN is neither below a limit nor equal to 0.
        if (std::isnan(x))
            return x;
        d = std::max(d, x);
    }
    return d;
}

double dotOverRange(const Curve &a, const Curve &b) {
    double sum = 0;
    for (size_t k = 20; k <= 280; ++k)
        sum += a[k] * b[k];
    return sum;
}

} // namespace

TEST_F(PCATest, AllWithOneSpectrumGivesTheWholeShareAndTheSpectrumBack) {
    addFamily(1);
    PCAResult r = run("all");
    ASSERT_EQ(r.status, PCAStatus::Done);
    auto menu = ComponentMenu(r.shares, kept);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, "1: 100.0000");
    EXPECT_EQ(menu[0].id, 1101);
    EXPECT_TRUE(menu[0].checked);
    ASSERT_TRUE(spectra.at(0).PCAorTargetCurve);
    // With one base spectrum the only eigenvector is ±1, so the curve is expected back exactly and
    // not within a tolerance.
    EXPECT_EQ(maxDifference(*spectra.at(0).PCAorTargetCurve, mu(spectra.at(0))), 0.0);
    EXPECT_EQ(settings.PCASetString, "all");
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(PCATest, NothingHappensWhenOffWithoutTextOrWithAnEmptyBase) {
    addFamily(3);
    settings.isPCA = 0;
    // The text is valid, so the switch alone stops the run, and it does so before the text is
    // stored.
    EXPECT_EQ(run("1-3").status, PCAStatus::Nothing);
    EXPECT_EQ(settings.PCASetString, "all");
    settings.isPCA = 1;
    EXPECT_EQ(run("").status, PCAStatus::Nothing);
    EXPECT_EQ(settings.PCASetString, "all");
    // A falling range is no error but adds no number, so the base is empty. Unlike in the two
    // cases above, the text has been stored by then.
    EXPECT_EQ(run("3-1").status, PCAStatus::Nothing);
    EXPECT_EQ(settings.PCASetString, "3-1") << "the text stays as typed";
    EXPECT_TRUE(messages.requests.empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(spectra.at(i).PCAorTargetCurve) << i;
}

TEST_F(PCATest, RefusedTextShowsItsMessageAndChangesNoCurve) {
    addFamily(3);
    struct Case {
        const char *text, *message;
    } cases[] = {
        {"1,x", "Cannot process the string for 'spectra to form the space'"},
        {"300", "the numbers should be less than 255"},
        {"0,1", "you refer to non-existent spectrum"},
        {"2-4", "you refer to non-existent spectrum"},
    };
    for (const Case &c : cases) {
        MessageRecorder box;
        EXPECT_EQ(run(c.text, 0).status, PCAStatus::Refused) << c.text;
        ASSERT_EQ(box.requests.size(), 1u) << c.text;
        EXPECT_EQ(box.requests[0].text, c.message);
        EXPECT_EQ(box.requests[0].caption, "Error");
        EXPECT_EQ(box.requests[0].icon, platform::Icon::Exclamation);
        EXPECT_EQ(box.requests[0].owner, owner);
        EXPECT_EQ(settings.PCASetString, c.text) << "the text is kept for the user to correct";
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(spectra.at(i).PCAorTargetCurve) << i;
}

TEST_F(PCATest, CurrentSpectrumInTheBaseGetsOnlyItsReconstruction) {
    addFamily(7);
    // Index 6 is spectrum 7, which the text names, so no target transformation is added. The
    // second 3 repeats one from 1-4 and disappears from the stored text; spectra 5 and 6 are
    // neither base nor current and stay without a curve.
    ASSERT_EQ(run("7,1-4,3", 6).status, PCAStatus::Done);
    EXPECT_EQ(settings.PCASetString, "1-4,7");
    for (int i : {0, 1, 2, 3, 6})
        EXPECT_LT(maxDifference(*spectra.at(i).PCAorTargetCurve, mu(spectra.at(i))), 1e-12) << i;
    EXPECT_FALSE(spectra.at(4).PCAorTargetCurve);
    EXPECT_FALSE(spectra.at(5).PCAorTargetCurve);
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(PCATest, BaseOnDifferentGridsIsRefused) {
    addFamily(3);
    // The energies stay equal; a working range one point shorter is enough to count as another
    // grid.
    spectra.at(2).Params.WorkLast = 279;
    EXPECT_EQ(run("all").status, PCAStatus::Refused);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{DifferentGrids});
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(spectra.at(i).PCAorTargetCurve) << i;
    EXPECT_EQ(run("1-2").status, PCAStatus::Done) << "the first two share their grid";
}

TEST_F(PCATest, AllComponentsKeptReproduceEveryBaseSpectrum) {
    addFamily(8);
    PCAResult r = run("all");
    ASSERT_EQ(r.status, PCAStatus::Done);
    ASSERT_EQ(r.shares.size(), 8u);
    double total = 0;
    for (size_t k = 0; k < r.shares.size(); ++k) {
        total += r.shares[k];
        if (k > 0) {
            EXPECT_LE(r.shares[k], r.shares[k - 1]) << "component 1 is the largest";
        }
    }
    EXPECT_NEAR(total, 100, 1e-10);
    for (int i = 0; i < 8; ++i) {
        const Curve &rec = *spectra.at(i).PCAorTargetCurve;
        EXPECT_LT(maxDifference(rec, mu(spectra.at(i))), 1e-12) << i;
        EXPECT_EQ(rec[19], 0.0) << "outside the working range nothing is written";
        EXPECT_EQ(rec[281], 0.0);
    }
}

// Two spectra on the two parts of the range (130 and 131 points) are orthogonal: the Gram matrix
// is diagonal, 9·130 and 131, so component 1 is the first spectrum with 1170/1301 of the total,
// and what each kept set gives is known exactly.
TEST_F(PCATest, KeptComponentsChooseTheSpaceOfReconstructionAndTarget) {
    add([](double e) { return e < 9050 ? 3.0 : 0.0; });
    add([](double e) { return e < 9050 ? 0.0 : 1.0; });
    add([](double) { return 1.0; });
    auto firstHalf = [](double e) { return e < 9050 ? 1.0 : 0.0; };

    // All components start as kept, so switching off 2 to 255 leaves component 1 alone.
    for (int k = 2; k <= 255; ++k)
        kept.toggle(k);
    PCAResult r = run("1,2", 2);
    ASSERT_EQ(r.status, PCAStatus::Done);
    EXPECT_EQ(ComponentMenu(r.shares, kept)[0].text, "1: 89.9308");
    // Shares are taken from the total of all components, so component 2 keeps its 100·131/1301 =
    // 10.0692 although it is switched off.
    EXPECT_EQ(ComponentMenu(r.shares, kept)[1].text, "2: 10.0692");
    EXPECT_FALSE(ComponentMenu(r.shares, kept)[1].checked);
    const Curve &energy = *spectra.at(0).Energy;
    for (size_t k = 20; k <= 280; ++k) {
        // Component 1 points along spectrum 1: that spectrum returns whole and the orthogonal
        // second one vanishes. The constant target has the coefficient 3·130/(9·130) = 1/3 on it,
        // and 1/3 of 3 gives 1 on the first part and 0 on the second.
        EXPECT_NEAR((*spectra.at(0).PCAorTargetCurve)[k], (*spectra.at(0).Mu)[k], 1e-14);
        EXPECT_NEAR((*spectra.at(1).PCAorTargetCurve)[k], 0, 1e-14);
        EXPECT_NEAR((*spectra.at(2).PCAorTargetCurve)[k], firstHalf(energy[k]), 1e-14) << k;
    }

    // Component 2 goes in before 1 comes out. In the other order the set would become empty,
    // component 1 would be put back, and both would end up kept.
    kept.toggle(2);
    kept.toggle(1);
    ASSERT_EQ(run("1,2", 2).status, PCAStatus::Done);
    for (size_t k = 20; k <= 280; ++k) {
        EXPECT_NEAR((*spectra.at(0).PCAorTargetCurve)[k], 0, 1e-14);
        EXPECT_NEAR((*spectra.at(1).PCAorTargetCurve)[k], (*spectra.at(1).Mu)[k], 1e-14);
        EXPECT_NEAR((*spectra.at(2).PCAorTargetCurve)[k], 1 - firstHalf(energy[k]), 1e-14);
    }
}

TEST_F(PCATest, TargetTransformationReproducesALinearCombinationOfTheBase) {
    addFamily(5);
    Spectrum &inSpan = add(
        [](double e) { return 0.3 * FamilyMu(0, e) - 1.2 * FamilyMu(2, e) + 2 * FamilyMu(4, e); });
    // Index 5 is the sixth spectrum, outside the base 1-5, so it takes the target transformation.
    ASSERT_EQ(run("1-5", 5).status, PCAStatus::Done);
    EXPECT_LT(maxDifference(*inSpan.PCAorTargetCurve, mu(inSpan)), 1e-10);
    EXPECT_EQ((*inSpan.PCAorTargetCurve)[19], 0.0);

    // Outside the span: what is left is orthogonal to every base spectrum.
    Spectrum &outside = add([](double e) { return FamilyMu(9, e); });
    ASSERT_EQ(run("1-5", 6).status, PCAStatus::Done);
    Curve residual = mu(outside);
    for (size_t k = 0; k < CurveSize; ++k)
        residual[k] -= (*outside.PCAorTargetCurve)[k];
    const double size = std::sqrt(dotOverRange(residual, residual));
    EXPECT_GT(size, 1e-3) << "the target is not in the span";
    for (int j = 0; j < 5; ++j) {
        const Curve &m = mu(spectra.at(j));
        // Divided by both lengths, the product is the cosine of the angle, so the limit of 1e-9
        // does not depend on the scale of the spectra.
        EXPECT_LT(std::abs(dotOverRange(residual, m)), 1e-9 * size * std::sqrt(dotOverRange(m, m)))
            << j;
    }
}

// Spectrum 1 twice makes a zero eigenvalue; the target transformation must not divide by it.
TEST_F(PCATest, RepeatedSpectrumGivesAZeroComponentThatSpansNothing) {
    addFamily(2);
    Spectrum &target = add([](double e) { return 0.5 * FamilyMu(0, e) + 2 * FamilyMu(1, e); });
    // Three numbers give three components, yet two distinct spectra span at most two dimensions,
    // so the third share is 0. The repeat counts in the analysis but not in the stored text.
    PCAResult r = run("1,1,2", 2);
    ASSERT_EQ(r.status, PCAStatus::Done);
    EXPECT_EQ(settings.PCASetString, "1,2");
    ASSERT_EQ(r.shares.size(), 3u);
    EXPECT_NEAR(r.shares[2], 0, 1e-10);
    EXPECT_EQ(ComponentMenu(r.shares, kept)[2].text, "3: 0.0000");
    // Infinity or NaN from a division by the zero eigenvalue would fail here.
    EXPECT_LT(maxDifference(*target.PCAorTargetCurve, mu(target)), 1e-10);
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(maxDifference(*spectra.at(i).PCAorTargetCurve, mu(spectra.at(i))), 1e-12);
}

// A spectrum of zeros (the difference of two equal spectra) gives an eigenvalue of exactly 0.
TEST_F(PCATest, ZeroSpectrumInTheBaseSpansNothing) {
    addFamily(1);
    add([](double) { return 0.0; });
    Spectrum &target = add([](double e) { return 2 * FamilyMu(0, e); });
    PCAResult r = run("1,2", 2);
    ASSERT_EQ(r.status, PCAStatus::Done);
    EXPECT_EQ(r.shares, (std::vector<double>{100, 0}));
    EXPECT_LT(maxDifference(*target.PCAorTargetCurve, mu(target)), 1e-12);
    EXPECT_EQ(maxDifference(*spectra.at(1).PCAorTargetCurve, mu(spectra.at(1))), 0.0);
}

TEST_F(PCATest, TargetOnAnotherGridIsRefusedWhileTheBaseIsReconstructed) {
    addFamily(3);
    // Only the target differs, by one point at the start of its working range. The message
    // appears, yet the status stays Done because the base is still processed.
    spectra.at(2).Params.WorkFirst = 21;
    PCAResult r = run("1-2", 2);
    EXPECT_EQ(r.status, PCAStatus::Done);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{TargetOnOtherGrid});
    EXPECT_FALSE(spectra.at(2).PCAorTargetCurve);
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(maxDifference(*spectra.at(i).PCAorTargetCurve, mu(spectra.at(i))), 1e-12);
}

TEST_F(PCATest, ZeroSpectraHaveNoShares) {
    add([](double) { return 0.0; });
    add([](double) { return 0.0; });
    // The eigenvalues add up to 0, so a plain division would be 0/0; the menu has to show 0.0000
    // and not NaN.
    PCAResult r = run("all", -1);
    ASSERT_EQ(r.status, PCAStatus::Done);
    EXPECT_EQ(ComponentMenu(r.shares, kept)[0].text, "1: 0.0000");
    EXPECT_EQ(maxDifference(*spectra.at(1).PCAorTargetCurve, mu(spectra.at(1))), 0.0);
}

TEST(ComponentMenu, ItemsShowSharesAndKeptMarks) {
    KeptComponents kept;
    // One toggle removes component 2, which is why only the item with k = 1 lacks its mark.
    kept.toggle(2);
    auto items = ComponentMenu({60.123456, 30, 9.87654}, kept);
    ASSERT_EQ(items.size(), 3u);
    const char *texts[] = {"1: 60.1235", "2: 30.0000", "3: 9.8765"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(items[k].id, 1101 + k);
        EXPECT_EQ(items[k].text, texts[k]);
        EXPECT_EQ(items[k].checked, k != 1);
    }
}

TEST(BaseListHelp, ExplainsTheTextInABoxWithoutIcon) {
    MessageRecorder messages;
    ShowBaseListHelp(nullptr);
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text, "example: 1-4,7; or say 'all'");
    EXPECT_EQ(messages.requests[0].caption, "How to fill this string");
    EXPECT_EQ(messages.requests[0].icon, platform::Icon::None);
}
