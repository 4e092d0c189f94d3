// The minimiser on the NIST StRD nonlinear regression problems, from both NIST starting points
// with relative steps of 1 %, alone and refined by Levenberg–Marquardt. The table pins the
// correct significant digits (NIST's log relative error, LRE) of the residual sum of squares
// and of the parameters that the run reaches, so that a change that costs digits shows.
//
// The simplex stops when the R of its simplex agree to 10^-6 %, which is what limits most of
// its digits. Where it converges away from the certified minimum (Lanczos3 from both starts,
// Eckerle4, MGH09, MGH17 and Rat43 from start 1, where a step of 1 % hardly changes R) some
// figures read 0: they pin nothing, as the measure cannot fall below 0. Every run, there or not,
// must end no lower than the certified minimum of the sum of squares: a lower sum would be a fit
// the data do not allow, a wrong evaluation.
//
// The refinement reaches the rounding of the residuals: 10 to 11 digits of the sum of squares,
// 7 to 11 of the parameters. The benchmark `scripts/bench fitting` prints the same figures for
// all 27 problems; here the simplex runs on a third of them (the simplex is slow under the
// sanitizers), and the refinement alone from the certified starts on all of them.
#include "nist.h"
#include "nist_models.h"

#include <cstdio>

using namespace orven;
using namespace orven::testing;

namespace {

struct Pinned {
    const char *name;
    int start;
    double squares;
    std::vector<double> parameters;
    double refinedSquares;
    double refinedParameters; ///< the smallest of the parameters'
};

void PrintTo(const Pinned &d, std::ostream *os) {
    *os << d.name << " start " << d.start;
}

std::string testName(const char *name, int start) {
    return std::string(name) + "_start" + std::to_string(start);
}

// The simplex's digits rounded down to tenths. The refined ones lie below what they reach, the
// sum by 0.3 and the parameters by a whole digit: near the minimum the sum is flat to the
// rounding of its residuals, and where in that flat the refinement stops moves the last digits
// of the parameters with the compiler's choices and the differences of the Jacobian.
const Pinned Reached[] = {
    {"Misra1a", 1, 2.1, {2.4, 2.4}, 10.1, 9.6},
    {"Misra1a", 2, 2.1, {2.4, 2.4}, 10.1, 9.0},
    {"Misra1b", 1, 1.8, {2.4, 2.3}, 10.7, 9.0},
    {"Misra1b", 2, 1.8, {2.4, 2.3}, 10.7, 8.2},
    {"Gauss1", 1, 4.1, {3.3, 2.9, 3.7, 4.1, 3.5, 3.6, 4.4, 3.0}, 10.7, 7.7},
    {"Gauss1", 2, 2.9, {2.9, 2.2, 2.9, 3.6, 2.8, 2.8, 4.9, 2.5}, 10.7, 8.4},
    {"Gauss2", 1, 2.7, {2.6, 2.1, 2.7, 3.7, 3.1, 2.8, 4.3, 2.4}, 10.2, 8.9},
    {"Gauss2", 2, 3.1, {2.7, 2.3, 2.7, 3.8, 3.0, 2.9, 3.7, 3.6}, 10.2, 9.3},
    {"Lanczos3", 1, 0.0, {0.4, 0.5, 0.0, 0.3, 0.0, 0.8}, 10.2, 6.6},
    {"Lanczos3", 2, 0.0, {0.0, 0.0, 0.4, 0.3, 0.3, 1.2}, 10.2, 6.3},
    {"Thurber", 1, 0.3, {2.4, 0.6, 0.3, 0.2, 0.5, 0.5, 0.0}, 10.7, 6.4},
    {"Thurber", 2, 1.5, {3.3, 1.6, 1.3, 1.1, 1.4, 1.4, 1.0}, 10.7, 6.6},
    {"BoxBOD", 1, 6.8, {4.8, 4.2}, 10.1, 7.9},
    {"BoxBOD", 2, 6.8, {4.4, 3.7}, 10.1, 7.4},
    {"Eckerle4", 1, 0.0, {0.4, 0.0, 0.7}, 10.3, 8.8},
    {"Eckerle4", 2, 5.2, {4.1, 3.8, 6.4}, 10.3, 8.0},
    {"MGH09", 1, 0.0, {0.5, 0.0, 0.0, 0.0}, 10.7, 6.1},
    {"MGH09", 2, 3.0, {2.9, 1.2, 1.3, 1.4}, 10.7, 6.0},
    {"Rat43", 1, 0.3, {1.5, 0.0, 0.4, 0.0}, 10.7, 6.9},
    {"Rat43", 2, 3.4, {3.0, 1.5, 1.7, 1.4}, 10.7, 7.1},
    {"DanWood", 1, 3.7, {3.1, 3.4}, 10.7, 8.5},
    {"DanWood", 2, 3.7, {3.2, 3.4}, 10.7, 9.5},
    {"MGH17", 1, 0.0, {0.0, 0.0, 0.0, 0.0, 0.0}, 10.7, 7.5},
};

std::string figures(const nist::Digits &d) {
    std::string line = "squares " + std::to_string(d.squares).substr(0, 4) + ", parameters";
    for (double digits : d.parameters)
        line += " " + std::to_string(digits).substr(0, 4);
    return line;
}

} // namespace

class NistMinimiser : public FittingTest, public ::testing::WithParamInterface<Pinned> {};

TEST_P(NistMinimiser, ReachesItsDigitsAloneAndRefined) {
    const Pinned &pinned = GetParam();
    const std::optional<nist::Problem> p = nist::Read(pinned.name);
    if (!p)
        GTEST_SKIP() << "no NIST data in " << nist::Directory();
    ASSERT_EQ(p->certified.size(), pinned.parameters.size());
    MessageRecorder messages;
    const nist::Fit fit = nist::FitFrom(*p, pinned.start);
    EXPECT_EQ(fit.outcome, FitOutcome::Converged);
    EXPECT_TRUE(messages.requests.empty());

    // The curves of the end match the best vertex, which the parameters hold. The certified
    // sum is given to 11 digits.
    EXPECT_GE(fit.simplexSquares, p->residualSumOfSquares * (1 - 1e-10))
        << "below the certified minimum";
    if (pinned.squares > 0) {
        EXPECT_GE(fit.simplex.squares, pinned.squares) << "residual sum of squares";
    }
    for (size_t k = 0; k < p->certified.size(); ++k)
        if (pinned.parameters[k] > 0) {
            EXPECT_GE(fit.simplex.parameters[k], pinned.parameters[k]) << "b" << k + 1;
        }

    EXPECT_TRUE(fit.refinement.ran);
    EXPECT_TRUE(fit.refinement.kept)
        << "R " << fit.refinement.simplexR << " refined to " << fit.refinement.refinedR;
    EXPECT_GE(fit.refined.squares, pinned.refinedSquares) << "refined sum of squares";
    EXPECT_GE(fit.refined.smallest(), pinned.refinedParameters) << "refined parameters";
    std::printf("%s: simplex %s; refined %s\n", testName(pinned.name, pinned.start).c_str(),
                figures(fit.simplex).c_str(), figures(fit.refined).c_str());
}

INSTANTIATE_TEST_SUITE_P(BothStarts, NistMinimiser, ::testing::ValuesIn(Reached),
                         [](const ::testing::TestParamInfo<Pinned> &info) {
                             return testName(info.param.name, info.param.start);
                         });

// The refinement alone from each certified start, as it runs after the simplex from the start of
// the fit: at least 6 digits of the sum of squares on every problem of lower and average
// difficulty (10 and more today, pinned), and on the higher ones, where nothing is promised, the
// digits it reaches today. Lanczos1's are below 6 and pinned as they are. Its residuals (1e-13)
// lie in the 13th digit of its observations, so rounding the observations to double moves its
// least-squares minimum: the data as a spectrum holds them (x and y in double) have their
// minimum at 1.42955e-25, 3.1 digits from the certified 1.43079e-25, and no fit of them can do
// better; the rounding of the fitted curve to double moves the sum by some tenths of a digit
// more (2.7 and 3.1 reached). The parameters are right to 10 digits, and on the file's own
// numbers their sum of squares is the certified one to about 6 digits (the test after this one).
// MGH17 and BoxBOD from start 1 are cases of steps that lmder scales to many times a variable's
// size, as the variable hardly moves the residuals there: they send a rate negative (MGH17's
// first step from 2 to -1.7e9, BoxBOD's from 8.3 to -440), where the formula's exponential of a
// large argument is 0, a finite curve better than the start and a plateau the run stayed on.
// With such steps refused both reach the minimum.
struct Alone {
    const char *name;
    int start;
    double squares;
    double parameters;
};

void PrintTo(const Alone &a, std::ostream *os) {
    *os << a.name << " start " << a.start;
}

const Alone RefinedAlone[] = {
    {"Misra1a", 1, 10.1, 8.7},  {"Misra1a", 2, 10.1, 9.0},  {"Chwirut2", 1, 10.7, 7.8},
    {"Chwirut2", 2, 10.7, 7.5}, {"Chwirut1", 1, 10.7, 7.4}, {"Chwirut1", 2, 10.7, 7.5},
    {"Lanczos3", 1, 10.2, 6.6}, {"Lanczos3", 2, 10.2, 6.3}, {"Gauss1", 1, 10.7, 7.7},
    {"Gauss1", 2, 10.7, 9.5},   {"Gauss2", 1, 10.2, 8.9},   {"Gauss2", 2, 10.2, 9.3},
    {"DanWood", 1, 10.7, 10.0}, {"DanWood", 2, 10.7, 9.5},  {"Misra1b", 1, 10.7, 8.4},
    {"Misra1b", 2, 10.7, 8.2},  {"Kirby2", 1, 10.7, 8.5},   {"Kirby2", 2, 10.7, 6.9},
    {"Hahn1", 1, 10.2, 6.5},    {"Hahn1", 2, 10.2, 7.1},    {"Nelson", 1, 10.6, 7.3},
    {"Nelson", 2, 10.6, 7.1},   {"MGH17", 1, 10.7, 7.5},    {"MGH17", 2, 10.7, 7.1},
    {"Lanczos1", 1, 2.8, 9.5},  {"Lanczos1", 2, 2.4, 9.5},  {"Lanczos2", 1, 9.5, 7.1},
    {"Lanczos2", 2, 9.6, 7.3},  {"Gauss3", 1, 10.6, 9.4},   {"Gauss3", 2, 10.6, 8.5},
    {"Misra1c", 1, 10.7, 7.2},  {"Misra1c", 2, 10.7, 9.5},  {"Misra1d", 1, 10.7, 7.8},
    {"Misra1d", 2, 10.7, 10.0}, {"Roszman1", 1, 10.7, 7.5}, {"Roszman1", 2, 10.7, 6.0},
    {"ENSO", 1, 10.7, 5.4},     {"ENSO", 2, 10.7, 5.3},     {"MGH09", 1, 10.7, 5.9},
    {"MGH09", 2, 10.7, 6.0},    {"Thurber", 1, 10.7, 6.4},  {"Thurber", 2, 10.7, 6.6},
    {"BoxBOD", 1, 10.1, 7.7},   {"BoxBOD", 2, 10.1, 7.4},   {"Rat42", 1, 10.7, 9.3},
    {"Rat42", 2, 10.7, 8.5},    {"MGH10", 1, 10.7, 8.0},    {"MGH10", 2, 10.7, 7.9},
    {"Eckerle4", 1, 10.3, 9.0}, {"Eckerle4", 2, 10.3, 8.6}, {"Rat43", 1, 10.7, 6.9},
    {"Rat43", 2, 10.7, 6.6},    {"Bennett5", 1, 10.6, 6.2}, {"Bennett5", 2, 10.7, 6.7},
};

namespace {

// The problem's spectrum (appended to `spectra`) refined by Levenberg–Marquardt alone from
// certified start `start`, without a message.
Spectrum &refinedAlone(const nist::Problem &p, int start, SpectrumList &spectra) {
    const std::vector<double> &from = start == 1 ? p.start1 : p.start2;
    spectra.append(nist::MakeSpectrum(p, from));
    Spectrum &s = spectra.at(spectra.count() - 1);
    FittingHost host;
    FitWorkspace workspace;
    ConstraintSet constraints;
    workspace.rebuild(s, spectra, nullptr);
    MessageRecorder messages;
    const RefinementOutcome refined =
        RefineFit({s, spectra, host, workspace, constraints, 0}, from);
    EXPECT_TRUE(refined.ran);
    EXPECT_TRUE(messages.requests.empty());
    return s;
}

} // namespace

class NistRefinement : public FittingTest, public ::testing::WithParamInterface<Alone> {};

TEST_P(NistRefinement, ReachesItsDigitsFromTheCertifiedStart) {
    const Alone &pinned = GetParam();
    const std::optional<nist::Problem> p = nist::Read(pinned.name);
    if (!p)
        GTEST_SKIP() << "no NIST data in " << nist::Directory();
    SpectrumList spectra;
    Spectrum &s = refinedAlone(*p, pinned.start, spectra);
    const nist::Digits d = nist::DigitsOf(*p, s);
    EXPECT_GE(nist::ResidualSumOfSquares(s),
              p->residualSumOfSquares * (1 - 1e-10) - nist::RoundingOfSquares(*p))
        << "below the certified minimum";
    EXPECT_GE(d.squares, pinned.squares) << "sum of squares";
    EXPECT_GE(d.smallest(), pinned.parameters) << "parameters";
    std::printf("%s (%s): %s\n", testName(pinned.name, pinned.start).c_str(),
                nist::DifficultyName(p->difficulty), figures(d).c_str());
}

INSTANTIATE_TEST_SUITE_P(CertifiedStarts, NistRefinement, ::testing::ValuesIn(RefinedAlone),
                         [](const ::testing::TestParamInfo<Alone> &info) {
                             return testName(info.param.name, info.param.start);
                         });

// Lanczos1's refined parameters are its certified minimum as far as parameters in double can be:
// their sum of squares, computed in extended precision on the observations as the file gives
// them (x rounded to double alone would cost 2 digits), agrees with the certified one to 5.9 and
// 6.2 digits today (the exact minimum's parameters rounded to double: 6.7), where the sum on the
// data as held reaches 3.1 at most.
TEST_F(FittingTest, Lanczos1RefinedIsTheCertifiedMinimum) {
    const std::optional<nist::Problem> p = nist::Read("Lanczos1");
    if (!p)
        GTEST_SKIP() << "no NIST data in " << nist::Directory();
    const nist::ExtendedModel &model = nist::ExtendedModelOf(p->name);
    for (int start = 1; start <= 2; ++start) {
        SpectrumList spectra;
        const Spectrum &s = refinedAlone(*p, start, spectra);
        std::vector<nist::Real> b;
        for (const FitParameter &parameter : *s.Params.FitParameters)
            b.push_back(parameter.value);
        nist::Real squares = 0;
        for (size_t i = 0; i < p->x.size(); ++i) {
            const nist::Real r = model(b, p->xExtended[i]) - p->yExtended[i];
            squares += r * r;
        }
        const double digits =
            nist::LogRelativeError(static_cast<double>(squares), p->residualSumOfSquares);
        EXPECT_GE(digits, 5.0) << "start " << start;
        std::printf("Lanczos1_start%d: sum of squares on the file's numbers to %.2f digits\n",
                    start, digits);
    }
}
