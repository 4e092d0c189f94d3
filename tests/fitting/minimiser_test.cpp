/*
 * Runs the simplex fit on small spectra and checks how each run ends: its outcome, the parameter
 * values left behind, the button caption, the bell and the messages. Most tests add a spectrum,
 * give it parameters and perhaps constraints, and then press the start button through one helper.
 * The fit works in the group's workspace, where vertex 0 is the base point, and the best vertex is
 * copied from there into the spectrum's parameters. The host records texts, polls and repaints,
 * and its counters run on until a test resets them.
 */
#include "fitting/minimiser.h"

#include "fitting/group.h"
#include "fitting_fixture.h"
#include "spectra/numbers.h"

#include <cmath>

using namespace orven;
using namespace orven::testing;

class Minimiser : public FittingGroupTest {
protected:
    FitOutcome start() {
        // The button returns no outcome when the click did not start a run. The fallback value
        // lets the test go on to its other checks after that failure is recorded.
        const std::optional<FitOutcome> outcome = group.startButton();
        EXPECT_TRUE(outcome.has_value());
        EXPECT_EQ(host.caption, "Start") << "the end of a run turns the caption back";
        return outcome.value_or(FitOutcome::NothingFree);
    }
};

TEST_F(Minimiser, OnlyConstrainedParametersEndStartAtOnce) {
    Spectrum &s = add(FitSpectrum(
        EvenEnergies(1, 1, 10), [](double e) { return e; }, "a*E"));
    AddParameter(s, 'a', 1);
    // The constraint takes away the only free parameter. The run ends before the constraint is
    // applied, so a is still 1 and not 0.25 afterwards.
    constrain("a=0.25");
    EXPECT_EQ(start(), FitOutcome::NothingFree);
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_EQ(bell.rings, 0);
    EXPECT_FALSE(s.FitDone) << "nothing was evaluated";
    EXPECT_EQ(ParameterValue(s, 'a'), 1);
}

// With one free parameter the simplex has two vertices. Each case gives both the same R, through a
// step of nothing or through a formula that ignores a, so there is no direction to move in.
TEST_F(Minimiser, EqualRAtEveryVertexIsATooSmallSimplex) {
    const struct {
        const char *formula;
        double value, step;
    } cases[] = {
        {"a*E", 1, 0},   // a step of 0
        {"1+0*a", 1, 1}, // a parameter without effect
        {"a*E", 0, 1},   // a relative step on the value 0 leaves the vertex at the base point
    };
    for (const auto &c : cases) {
        Spectrum &s = add(FitSpectrum(
            EvenEnergies(1, 1, 10), [](double e) { return e; }, c.formula));
        AddParameter(s, 'a', c.value, c.step);
        messages.requests.clear();
        std::string captionAtMessage;
        // The caption has to be caught while the message is up, since after the run it reads Start
        // in any case. This responder stands in for the fixture's, so it must also record the
        // request itself.
        const auto previous = platform::SetMessageResponder([&](const platform::MessageRequest &r) {
            captionAtMessage = host.caption;
            messages.requests.push_back(r);
            return platform::Answer::Ok;
        });
        EXPECT_EQ(start(), FitOutcome::TooSmallSimplex) << c.formula;
        // Put back before the ASSERT below, which may leave the test: the responder refers to
        // variables of this loop pass.
        platform::SetMessageResponder(previous);
        ASSERT_EQ(messages.texts(), std::vector<std::string>{"Too small simplex"}) << c.formula;
        EXPECT_EQ(messages.requests[0].caption, "Error");
        EXPECT_EQ(captionAtMessage, "Start") << "the run is stopped before the message";
        EXPECT_EQ(ParameterValue(s, 'a'), c.value);
    }
    EXPECT_EQ(bell.rings, 0);
}

TEST_F(Minimiser, ConvergesWithTheBellAndLeavesTheBestValuesInTheParameters) {
    Spectrum &s = add(FitSpectrum(EvenEnergies(1, 1, 20), RippledLine, "a*E+b"));
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    EXPECT_EQ(start(), FitOutcome::Converged);
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_EQ(bell.rings, 1);
    EXPECT_NEAR(ParameterValue(s, 'a'), 2, 0.02);
    EXPECT_NEAR(ParameterValue(s, 'b'), 1, 0.2);
    FitWorkspace &ws = group.workspace();
    ASSERT_FALSE(host.rTexts.empty());
    // The last R shown must belong to the base point, not to the last trial vertex evaluated.
    EXPECT_EQ(host.rTexts.back(), FixedText(ws.R(0), 7));
    ASSERT_FALSE(host.iterationTexts.empty());
    // The first number counts iterations over the whole run and the number in brackets is the
    // cycle. One text is shown per iteration.
    EXPECT_EQ(host.iterationTexts.front(), "iter 1 (1)");
    EXPECT_EQ(host.iterationTexts.size(), ws.iterations());
    EXPECT_EQ(ws.value(1, 0), ParameterValue(s, 'a')) << "the base point is the best vertex";
    EXPECT_TRUE(s.FitDone);
    EXPECT_GE(host.statisticsRefreshes, 1);
}

TEST_F(Minimiser, FixedParametersStayOutOfTheSimplex) {
    Spectrum &s = add(FitSpectrum(EvenEnergies(1, 1, 20), RippledLine, "a*E+b"));
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    // b starts at 0.5 and must end at exactly 1, the constraint's value, where a fitted b would
    // only come near it.
    constrain("b=1");
    EXPECT_EQ(start(), FitOutcome::Converged);
    EXPECT_EQ(ParameterValue(s, 'b'), 1);
    EXPECT_NEAR(ParameterValue(s, 'a'), 2, 0.02);
    EXPECT_GT(group.workspace().iterations(), 0u);
}

TEST_F(Minimiser, ConstraintsHoldAtEveryEvaluatedVertex) {
    Spectrum &s = add(FitSpectrum(
        EvenEnergies(0, 0.1, 20), [](double e) { return 0.3 + 0.2 * e + 0.5 * e * e; },
        "a+b*E+c*E^2+f*E^3"));
    AddParameter(s, 'a', 0.2);
    AddParameter(s, 'b', 0.1);
    AddParameter(s, 'c', 0);
    AddParameter(s, 'f', 0.4, 50);
    constrain("c=1-a-b\r\nfin0.1..0.5");
    FitWorkspace &ws = group.workspace();
    int evaluations = 0, violations = 0;
    // The χ² function is called during the evaluations, so it serves as a probe that sees the
    // simplex in the middle of the run, where a broken constraint would not show in the final
    // values.
    ws.setChi2Function([&](const ComparedCurves &) {
        ++evaluations;
        // The rows are looked up at each call, so they are those of the simplex being evaluated.
        const int a = ws.rowOf('a'), b = ws.rowOf('b'), c = ws.rowOf('c'), f = ws.rowOf('f');
        for (int v = 0; v <= ws.count(); ++v) {
            // Every vertex must hold the c that follows from a and b of vertex 0. The comparison
            // is exact, so it relies on the constraint being computed in the same order, 1 − a −
            // b.
            const bool equal = ws.value(c, v) == 1 - ws.value(a, 0) - ws.value(b, 0);
            const bool inside = ws.value(f, v) >= 0.1 && ws.value(f, v) <= 0.5;
            violations += equal && inside ? 0 : 1;
        }
        return 0.0;
    });
    const FitOutcome outcome = start();
    // How the run ends does not matter here; the count below only makes sure that enough vertices
    // were looked at.
    EXPECT_TRUE(outcome == FitOutcome::Converged || outcome == FitOutcome::CycleLimit);
    EXPECT_GT(evaluations, 50);
    EXPECT_EQ(violations, 0);
    const double f = ParameterValue(s, 'f');
    EXPECT_GE(f, 0.1);
    EXPECT_LE(f, 0.5);
    EXPECT_DOUBLE_EQ(ParameterValue(s, 'c'), 1 - ParameterValue(s, 'a') - ParameterValue(s, 'b'));
}

TEST_F(Minimiser, CycleLimitStopsTheRunAndTheBellFollowsTheSetting) {
    const struct {
        const char *settings; // nullptr: no settings file
        int rings;
    } cases[] = {{"[Fitting]\r\nBell=1\r\n", 1}, {"[Fitting]\r\nBell=0\r\n", 0}, {nullptr, 1}};
    for (const auto &c : cases) {
        // From a = 10^6 with absolute steps of 10^5 the ten cycles of one parameter shrink the
        // step to 4.5, far from a spread of 10^-6 % in R.
        Spectrum &s = add(FitSpectrum(
            EvenEnergies(1, 1, 10), [](double) { return 1; }, "a"));
        AddParameter(s, 'a', 1e6, 1e5, true);
        TempSettings settings(c.settings ? c.settings : "");
        // The temporary file exists in each case, but the host is pointed at it only when the case
        // has settings. With no file the bell rings, as it does for Bell=1.
        host.settings = c.settings ? settings.path : "";
        host.iterationTexts.clear();
        // The bell's count runs on over the cases, so each is judged by the difference.
        const int before = bell.rings;
        EXPECT_EQ(start(), FitOutcome::CycleLimit);
        EXPECT_EQ(bell.rings - before, c.rings) << (c.settings ? c.settings : "no file");
        ASSERT_FALSE(host.iterationTexts.empty());
        const std::string &last = host.iterationTexts.back();
        EXPECT_EQ(last.substr(last.find('(')), "(10)") << last;
        // The data are 1 everywhere and the formula is a alone, so the best a is 1. The tolerance
        // of 5 is just above the last step of 4.5.
        EXPECT_NEAR(ParameterValue(s, 'a'), 1, 5) << "the best vertex of the last cycle";
    }
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(Minimiser, LeftClickStopsTheRunWithTheBestValues) {
    Spectrum &s = add(FitSpectrum(
        EvenEnergies(1, 1, 20), [](double e) { return 2 * e + 1; }, "a*E+b"));
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    // The host asks for the stop at its sixth poll, and the run must not poll again after that.
    host.stopAtPoll = 6;
    EXPECT_EQ(start(), FitOutcome::Stopped);
    EXPECT_EQ(host.polls, 6);
    EXPECT_EQ(bell.rings, 0);
    EXPECT_TRUE(messages.requests.empty());
    FitWorkspace &ws = group.workspace();
    EXPECT_EQ(ParameterValue(s, 'a'), ws.value(1, 0));
    EXPECT_EQ(ParameterValue(s, 'b'), ws.value(2, 0));
    // Evaluates the base point afresh, so that its R belongs to the values just compared and can
    // be set against the other vertices.
    ASSERT_TRUE(ws.evaluate(0));
    for (int v = 1; v <= 2; ++v)
        EXPECT_LE(ws.R(0), ws.R(v)) << "the base point is the best vertex";
}

// A stop at any moment, also while the start simplex of a later cycle is still being evaluated,
// leaves parameters that were evaluated, no worse than the start, and R shown as theirs.
TEST_F(Minimiser, AStopAtAnyPollKeepsAnEvaluatedVertexAndItsR) {
    for (int poll = 1; poll <= 40; ++poll) {
        Spectrum &s = add(FitSpectrum(
            EvenEnergies(1, 1, 20), [](double e) { return RippledLine(e); }, "a*E+b"));
        AddParameter(s, 'a', 1.5);
        AddParameter(s, 'b', 0.5);
        FitWorkspace &ws = group.workspace();
        // One evaluation without a fit gives the R of the start values, which no stopped run may
        // exceed.
        ASSERT_TRUE(group.evaluateOnce());
        const double startR = ws.R(0);
        const std::string startText = host.rTexts.back();
        // Polls are counted from the start of this run; without the reset, the count of the
        // previous pass would be carried over.
        host.polls = 0;
        host.stopAtPoll = poll;
        EXPECT_EQ(start(), FitOutcome::Stopped) << "poll " << poll;
        // Loads the workspace again from the parameters, so R is that of the values the user is
        // left with and not of whatever the stopped simplex still held.
        ws.rebuild(s, spectra, nullptr);
        ASSERT_TRUE(ws.evaluate(0));
        EXPECT_LE(ws.R(0), startR) << "poll " << poll;
        EXPECT_EQ(host.rTexts.back(), FixedText(ws.R(0), 7))
            << "poll " << poll << " (the start showed " << startText << ")";
    }
}

TEST_F(Minimiser, LeftClickReachesTheRunThroughThePlatform) {
    // A host that keeps the default stop request: the platform's, for its main window.
    struct WindowHost : FittingHost {
        // The address of the marker serves as a distinct window handle. It is only compared, to
        // show that the run polls for its own host's window.
        Window window() override { return reinterpret_cast<Window>(&marker); }
        int marker = 0;
    } windowHost;
    spectra.append(FitSpectrum(EvenEnergies(1, 1, 20), RippledLine, "a*E+b"));
    Spectrum &s = spectra.at(0);
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    int polls = 0;
    Window asked = nullptr;
    const auto previous = platform::SetStopPoller([&](Window w) {
        asked = w;
        return ++polls == 3;
    });
    FitWorkspace workspace;
    const FitOutcome outcome =
        RunMinimiser({s, spectra, windowHost, workspace, group.constraints(), 0});
    // The poller refers to local variables, so it has to be replaced before they go out of scope.
    platform::SetStopPoller(previous);
    EXPECT_EQ(outcome, FitOutcome::Stopped);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(asked, windowHost.window());
}

TEST_F(Minimiser, FailedEvaluationEndsTheRunWithItsMessage) {
    Spectrum &s = add(FitSpectrum(
        EvenEnergies(1, 1, 10), [](double) { return std::log(1e-3); }, "ln(a)"));
    // a = 11 is worse than a = 1, and its reflection is −9.
    AddParameter(s, 'a', 1, 10, true);
    // The data are ln 0.001 ≈ −6.9; a = 1 gives 0 and a = 11 gives about 2.4, so a = 1 is the
    // better vertex. Reflecting 11 through it gives 2 · 1 − 11 = −9, which has no logarithm, and
    // that failed trial must not reach the parameters.
    EXPECT_EQ(start(), FitOutcome::EvaluationFailed);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Can not calculate the fitting formula"});
    EXPECT_EQ(ParameterValue(s, 'a'), 1) << "the best vertex";
    EXPECT_EQ(bell.rings, 0);
}

TEST_F(Minimiser, ConstraintThatCannotBeAppliedEndsTheRun) {
    Spectrum &s = add(FitSpectrum(
        EvenEnergies(1, 1, 10), [](double e) { return e; }, "a*E+b"));
    AddParameter(s, 'a', -1);
    AddParameter(s, 'b', 0);
    // With a = −1 the constraint itself has no value. This ends in an outcome and a message of its
    // own, apart from those of a fitting formula that cannot be calculated.
    constrain("b=ln(a)");
    EXPECT_EQ(start(), FitOutcome::WrongRelation);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Wrong relation of parameters"});
    EXPECT_EQ(messages.requests[0].caption, "Error");
}

TEST_F(Minimiser, StopCaptionTurnsBackWithoutARun) {
    Spectrum &s = add(FitSpectrum(
        EvenEnergies(1, 1, 10), [](double e) { return e; }, "a*E"));
    AddParameter(s, 'a', 1);
    // While the caption reads Stop, a click means stopping. It only turns the caption back and
    // returns no outcome, and nothing is evaluated.
    host.caption = "Stop";
    EXPECT_FALSE(group.startButton().has_value());
    EXPECT_EQ(host.caption, "Start");
    EXPECT_FALSE(s.FitDone);
}

// The periodic redraw shows the best vertex; it must not touch the simplex, or the run would
// depend on how often the window is redrawn.
TEST_F(Minimiser, RedrawPeriodDoesNotChangeTheRun) {
    struct Result {
        FitOutcome outcome;
        uint32_t iterations;
        double a, b, c, r;
        int repaints;
    };
    std::vector<Result> results;
    // Period 0 comes first and is the reference for the others. Every pass adds a new spectrum
    // with the same start values, so the period is the only difference between the runs.
    for (int16_t period : {0, 1, 3, 50, 1000}) {
        Spectrum &s = add(FitSpectrum(
            EvenEnergies(0, 0.25, 40),
            [](double e) { return 3 * std::exp(-0.4 * e) + 0.5 + 0.01 * std::sin(5 * e); },
            "a*exp(-b*E)+c"));
        AddParameter(s, 'a', 2);
        AddParameter(s, 'b', 0.3);
        AddParameter(s, 'c', 0.3);
        group.workspace().setRedrawPeriod(period);
        host.repaints = 0;
        const FitOutcome outcome = start();
        results.push_back({outcome, group.workspace().iterations(), ParameterValue(s, 'a'),
                           ParameterValue(s, 'b'), ParameterValue(s, 'c'), group.workspace().R(0),
                           host.repaints});
    }
    const Result &first = results[0];
    EXPECT_EQ(first.outcome, FitOutcome::Converged);
    EXPECT_NEAR(first.a, 3, 0.02);
    EXPECT_NEAR(first.b, 0.4, 0.01);
    EXPECT_NEAR(first.c, 0.5, 0.01);
    // Compared exactly and without tolerance: the same steps on the same numbers give the same
    // bits, so even a rounding difference would show that a redraw had touched the simplex.
    for (const Result &r : results) {
        EXPECT_EQ(r.outcome, first.outcome);
        EXPECT_EQ(r.iterations, first.iterations);
        EXPECT_EQ(r.a, first.a);
        EXPECT_EQ(r.b, first.b);
        EXPECT_EQ(r.c, first.c);
        EXPECT_EQ(r.r, first.r);
    }
    // The results are indexed by position and not by period: results[1] has period 1 and
    // results[2] has period 3. A longer period must repaint less often, and period 0 less often
    // than period 3.
    EXPECT_GT(results[1].repaints, static_cast<int>(first.iterations)) << "period 1: every one";
    EXPECT_GT(results[1].repaints, results[2].repaints);
    EXPECT_GT(results[2].repaints, results[0].repaints);
}
