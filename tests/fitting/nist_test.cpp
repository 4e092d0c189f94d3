// The minimiser on the NIST StRD nonlinear regression problems, from both NIST starting points
// with relative steps of 1 %. The table pins the correct significant digits (NIST's log
// relative error, LRE) of the residual sum of squares and of the parameters that the run
// reaches, so that a change of the minimiser that costs digits shows. The minimiser stops when
// the R of its simplex agree to 10^-6 %, which is what limits most of the digits. Where a run
// converges away from the certified minimum (Lanczos3 from both starts, Eckerle4, MGH09 and
// Rat43 from start 1, where a step of 1 % hardly changes R) some figures read 0: they pin
// nothing, as the measure cannot fall below 0. Every run, there or not, must end no lower than
// the certified minimum of the sum of squares: a lower sum would be a fit the data do not
// allow, a wrong evaluation.
#include "fitting/minimiser.h"

#include "nist.h"

#include <cstdio>

using namespace orven;
using namespace orven::testing;

namespace {

struct Digits {
    const char *name;
    int start;
    double squares;
    std::vector<double> parameters;
};

void PrintTo(const Digits &d, std::ostream *os) {
    *os << d.name << " start " << d.start;
}

// The digits reached, rounded down to tenths.
const Digits Reached[] = {
    {"Misra1a", 1, 2.1, {2.4, 2.4}},
    {"Misra1a", 2, 2.1, {2.4, 2.4}},
    {"Misra1b", 1, 1.8, {2.4, 2.3}},
    {"Misra1b", 2, 1.8, {2.4, 2.3}},
    {"Gauss1", 1, 4.1, {3.3, 2.9, 3.7, 4.1, 3.5, 3.6, 4.4, 3.0}},
    {"Gauss1", 2, 2.9, {2.9, 2.2, 2.9, 3.6, 2.8, 2.8, 4.9, 2.5}},
    {"Gauss2", 1, 2.7, {2.6, 2.1, 2.7, 3.7, 3.1, 2.8, 4.3, 2.4}},
    {"Gauss2", 2, 3.1, {2.7, 2.3, 2.7, 3.8, 3.0, 2.9, 3.7, 3.6}},
    {"Lanczos3", 1, 0.0, {0.4, 0.5, 0.0, 0.3, 0.0, 0.8}},
    {"Lanczos3", 2, 0.0, {0.0, 0.0, 0.4, 0.3, 0.3, 1.2}},
    {"Thurber", 1, 0.3, {2.4, 0.6, 0.3, 0.2, 0.5, 0.5, 0.0}},
    {"Thurber", 2, 1.5, {3.3, 1.6, 1.3, 1.1, 1.4, 1.4, 1.0}},
    {"BoxBOD", 1, 6.8, {4.8, 4.2}},
    {"BoxBOD", 2, 6.8, {4.4, 3.7}},
    {"Eckerle4", 1, 0.0, {0.4, 0.0, 0.7}},
    {"Eckerle4", 2, 5.2, {4.1, 3.8, 6.4}},
    {"MGH09", 1, 0.0, {0.5, 0.0, 0.0, 0.0}},
    {"MGH09", 2, 3.0, {2.9, 1.2, 1.3, 1.4}},
    {"Rat43", 1, 0.3, {1.5, 0.0, 0.4, 0.0}},
    {"Rat43", 2, 3.4, {3.0, 1.5, 1.7, 1.4}},
    {"DanWood", 1, 3.7, {3.1, 3.4}},
    {"DanWood", 2, 3.7, {3.2, 3.4}},
};

} // namespace

class NistMinimiser : public FittingTest, public ::testing::WithParamInterface<Digits> {};

TEST_P(NistMinimiser, ReachesItsDigits) {
    const Digits &pinned = GetParam();
    const std::optional<NistProblem> p = ReadNist(pinned.name);
    if (!p)
        GTEST_SKIP() << "no NIST data in " << NistDirectory();
    ASSERT_EQ(p->certified.size(), pinned.parameters.size());
    SpectrumList spectra;
    spectra.append(NistSpectrum(*p, pinned.start == 1 ? p->start1 : p->start2));
    Spectrum &s = spectra.at(0);
    FittingHost host;
    FitWorkspace workspace;
    ConstraintSet constraints;
    MessageRecorder messages;
    EXPECT_EQ(RunMinimiser({s, spectra, host, workspace, constraints, 0}), FitOutcome::Converged);
    EXPECT_TRUE(messages.requests.empty());

    // The curves of the end match the best vertex, which the parameters hold. The certified
    // sum is given to 11 digits.
    const double found = ResidualSumOfSquares(s);
    EXPECT_GE(found, p->residualSumOfSquares * (1 - 1e-10)) << "below the certified minimum";
    const double squares = LogRelativeError(found, p->residualSumOfSquares);
    std::string line = std::string(pinned.name) + " start " + std::to_string(pinned.start) +
                       ": squares " + std::to_string(squares).substr(0, 4) + ", parameters";
    if (pinned.squares > 0) {
        EXPECT_GE(squares, pinned.squares) << "residual sum of squares";
    }
    for (size_t k = 0; k < p->certified.size(); ++k) {
        const char letter = static_cast<char>('a' + k);
        const double digits = LogRelativeError(ParameterValue(s, letter), p->certified[k]);
        if (pinned.parameters[k] > 0) {
            EXPECT_GE(digits, pinned.parameters[k]) << "b" << k + 1;
        }
        line += " " + std::to_string(digits).substr(0, 4);
    }
    std::printf("%s\n", line.c_str());
}

INSTANTIATE_TEST_SUITE_P(BothStarts, NistMinimiser, ::testing::ValuesIn(Reached),
                         [](const ::testing::TestParamInfo<Digits> &info) {
                             return std::string(info.param.name) + "_start" +
                                    std::to_string(info.param.start);
                         });
