/*
 * Drives a FittingGroup as a user would, by typed formulas, edit fields and arrow notifications,
 * and checks the spectrum's parameters, what the host was told to show, the messages and the
 * settings file. The group reads the edits from host.fields when a method is called, so a test
 * fills them first. Accepting a formula refreshes the display and with it the edits, so fields
 * meant for the next call are set after it. Parameters exist only once a formula has been
 * accepted, since the fixture starts without a list.
 */
#include "fitting/group.h"
#include "fitting/parameters.h"

#include "fitting_fixture.h"

#include "platform/profile.h"

using namespace orven;
using namespace orven::testing;

namespace {

// Joins the names in list order, so one string comparison checks which parameters exist, their
// order and that none is doubled. The list must exist.
std::string letters(const Spectrum &s) {
    std::string text;
    for (const FitParameter &p : *s.Params.FitParameters)
        text += p.name;
    return text;
}

const FitParameter &parameter(const Spectrum &s, char letter) {
    for (const FitParameter &p : *s.Params.FitParameters)
        if (p.name == letter)
            return p;
    // After recording the failure the first parameter is returned only to have something to refer
    // to, so the list must not be empty.
    ADD_FAILURE() << "no parameter " << letter;
    return (*s.Params.FitParameters)[0];
}

} // namespace

class FormulaAcceptance : public FittingTest {
protected:
    void SetUp() override {
        FittingTest::SetUp();
        spectrum = FitSpectrum(
            EvenEnergies(1, 1, 20), [](double e) { return 2 * e + 1; }, "1");
        // The spectrum is put back to having no accepted formula and no parameters, while FitDone
        // stays true so that a test can see acceptance clear it.
        spectrum->Params.FitParameters.reset();
        spectrum->FitFormulaSet = false;
        spectrum->FitDone = true;
        spectra.append(std::move(spectrum));
        // Taken from the list, because the list owns the spectrum after the move and the member
        // spectrum no longer does.
        s = &spectra.at(0);
        // Accepted formulas are written to this temporary file as defaults, so the path has to be
        // in place before any formula is accepted.
        host.settings = settings.path;
        group.setSpectrum(s);
    }
    std::unique_ptr<Spectrum> spectrum;
    SpectrumList spectra;
    Spectrum *s = nullptr;
    TempSettings settings;
    RecordingFittingHost host;
    // Holds on to the list and the host, so it is declared after them: members are constructed in
    // declaration order and destroyed in reverse.
    FittingGroup group{spectra, host};
    MessageRecorder messages;
};

TEST_F(FormulaAcceptance, RejectedTextsShowTheirMessageAndAcceptNothing) {
    struct Case {
        std::string text;
        const char *message; // nullptr: none
    };
    // An empty text is refused silently. 256 letters are one over the limit and get the length
    // message, while a dangling operator, a digit before a letter and a byte outside ASCII share
    // the format message.
    const Case cases[] = {
        {"", nullptr},
        {std::string(256, 'a'), "Length of formula must be <256 characters"},
        {"a*", "Wrong formula format for the fitting function"},
        {"2a", "Wrong formula format for the fitting function"},
        {std::string("a\xff"), "Wrong formula format for the fitting function"},
    };
    for (const Case &c : cases) {
        messages.requests.clear();
        // Both flags are raised again in each round, so finding them false shows that this
        // rejection cleared them and not the one before.
        s->FitDone = true;
        s->FitFormulaSet = true;
        SetFormula(s->Params.fittingFormula, "a*E");
        EXPECT_FALSE(group.acceptFormula(c.text)) << c.text;
        EXPECT_FALSE(s->FitFormulaSet) << c.text;
        EXPECT_FALSE(s->FitDone) << c.text;
        if (!c.message) {
            EXPECT_TRUE(messages.requests.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(messages.texts(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(messages.requests[0].caption, "Error");
        EXPECT_EQ(messages.requests[0].icon, platform::Icon::Exclamation);
        // The 256-character text is left out here: what happens to the compiled form is checked
        // only for texts within the length limit.
        if (c.text.size() <= 255) {
            EXPECT_EQ(s->Params.fittingFormula.compiled[0], 0) << "compiled form emptied";
            EXPECT_EQ(s->Params.fittingFormula.text, "a*E") << "the text stays";
        }
    }
    // Reading back the fallback shows that none of the rejected texts was stored as the default.
    EXPECT_EQ(platform::ReadProfileString(settings.path, "Spectrum", "fitting_formula", "none"),
              "none");
}

TEST_F(FormulaAcceptance, AcceptedFormulaIsKeptAsDefaultAndGetsItsParametersInLetterOrder) {
    ASSERT_TRUE(group.acceptFormula("gau(E,m,p)*c+gau(E,n,s)*d"));
    EXPECT_TRUE(s->FitFormulaSet);
    EXPECT_FALSE(s->FitDone);
    EXPECT_EQ(s->Params.fittingFormula.text, "gau(E,m,p)*c+gau(E,n,s)*d");
    EXPECT_EQ(platform::ReadProfileString(settings.path, "Spectrum", "fitting_formula", ""),
              "gau(E,m,p)*c+gau(E,n,s)*d");
    // By first appearance the letters would be mpcnsd, so cdmnps shows that the list is sorted.
    EXPECT_EQ(letters(*s), "cdmnps") << "E is the energy, not a parameter";
    for (const FitParameter &p : *s->Params.FitParameters) {
        EXPECT_EQ(p.value, 0);
        EXPECT_EQ(p.step, 1);
        EXPECT_FALSE(p.absoluteStep);
        EXPECT_FALSE(p.valueSet);
        EXPECT_EQ(p.referencedSpectrum, 0);
        EXPECT_EQ(p.aprioriSize, 2e20);
    }
    ASSERT_FALSE(host.displays.empty());
    EXPECT_EQ(host.displays.back().letter, 'c');
    EXPECT_EQ(host.displays.back().value, "") << "no value given yet";
    EXPECT_EQ(host.displays.back().step, "1.0000");
}

TEST_F(FormulaAcceptance, LongestFormulaIsAccepted) {
    // One letter and 127 times "+a" make 1 + 254 = 255 characters, the longest text allowed. The
    // 128 uses of the letter still give one parameter.
    std::string text = "a";
    while (text.size() < 255)
        text += "+a";
    ASSERT_EQ(text.size(), 255u);
    EXPECT_TRUE(group.acceptFormula(text));
    EXPECT_EQ(letters(*s), "a");
}

TEST_F(FormulaAcceptance, RemovedLetterTakesItsParameterAndComesBackNew) {
    ASSERT_TRUE(group.acceptFormula("a*E+b+c"));
    // Values unlike the defaults 0, 1 and false, so a parameter that was kept can be told from one
    // newly made.
    for (FitParameter &p : *s->Params.FitParameters) {
        p.value = 7;
        p.step = 3;
        p.valueSet = true;
    }
    ASSERT_TRUE(group.acceptFormula("a*E+c"));
    EXPECT_EQ(letters(*s), "ac");
    EXPECT_EQ(parameter(*s, 'c').value, 7) << "kept letters keep their values";
    ASSERT_TRUE(group.acceptFormula("a*E+b+c"));
    EXPECT_EQ(letters(*s), "abc");
    EXPECT_FALSE(parameter(*s, 'b').valueSet);
    EXPECT_EQ(parameter(*s, 'b').step, 1);
    EXPECT_EQ(parameter(*s, 'b').value, 0);
}

TEST_F(FormulaAcceptance, ShownParameterStaysOrBecomesTheLastWhenRemoved) {
    ASSERT_TRUE(group.acceptFormula("c+d"));
    // The letter arrow moves on only when the value edit holds a number.
    host.fields.value = "1";
    group.letterArrow(1);
    ASSERT_EQ(host.displays.back().letter, 'd');
    // The new letter a shifts d from index 1 to index 2, so the group has to follow the parameter
    // and not its position.
    ASSERT_TRUE(group.acceptFormula("a+c+d"));
    EXPECT_EQ(host.displays.back().letter, 'd') << "the same parameter stays shown";
    ASSERT_TRUE(group.acceptFormula("a+b+c"));
    EXPECT_EQ(host.displays.back().letter, 'c') << "the shown one was removed: the last";
}

TEST_F(FormulaAcceptance, OkShowsTheFirstParameterWithoutValueAndEvaluatesWhenAllHaveOne) {
    host.fields.value = "2";
    group.formulaOk("a*E+b");
    EXPECT_EQ(host.displays.back().letter, 'a');
    EXPECT_FALSE(parameter(*s, 'a').valueSet) << "the refreshed display emptied the value edit";
    EXPECT_EQ(host.valueFocus, 1);
    EXPECT_TRUE(host.rTexts.empty());

    // Typed again because the acceptance emptied the edit. The arrow then commits a = 2 and moves
    // on to b.
    host.fields.value = "2";
    group.letterArrow(1);
    EXPECT_EQ(parameter(*s, 'a').value, 2);
    host.fields.value = "";
    group.letterArrow(4);
    ASSERT_EQ(host.displays.back().letter, 'b') << "no value in the edit: the arrow does nothing";
    group.formulaOk("a*E+b");
    EXPECT_EQ(host.displays.back().letter, 'b') << "b is the first without a value";
    EXPECT_FALSE(s->FitDone);
    EXPECT_TRUE(host.rTexts.empty());

    // The arrow commits b = 1 and wraps round to a. Only now do both parameters have a value, so
    // the next OK evaluates instead of asking for one.
    host.fields.value = "1";
    group.letterArrow(1);
    group.formulaOk("a*E+b");
    EXPECT_TRUE(parameter(*s, 'b').valueSet);
    ASSERT_EQ(host.rTexts.size(), 1u) << "every parameter has a value: one evaluation";
    EXPECT_EQ(host.rTexts[0], "0.0000000") << "2E+1 is the spectrum";
    EXPECT_TRUE(s->FitDone);
    EXPECT_GE(host.invalidations, 1);
}

TEST_F(FormulaAcceptance, OkMovesToTheFirstParameterWithoutValue) {
    ASSERT_TRUE(group.acceptFormula("a+b+c"));
    // Set directly so that only b, in the middle, lacks a value. The arrow then goes back from a
    // to c, and OK has to search from the start of the list to find b at index 1.
    for (FitParameter &p : *s->Params.FitParameters)
        p.valueSet = p.name != 'b';
    host.fields.value = "1";
    group.letterArrow(3);
    ASSERT_EQ(host.displays.back().letter, 'c');
    group.formulaOk("a+b+c");
    EXPECT_EQ(group.shownParameter(), 1);
    EXPECT_EQ(host.displays.back().letter, 'b');
    EXPECT_EQ(host.valueFocus, 1);
}

TEST_F(FormulaAcceptance, CommitRulesOfTheReference) {
    ASSERT_TRUE(group.acceptFormula("a*E"));
    struct Case {
        bool chosen;
        const char *number;
        int16_t reference;
        bool valueSet;
        const char *message;
    };
    // One spectrum is loaded, so 1 is the only valid number. Text that is no number sends the
    // focus back without a message, while 0 and 2 are numbers out of range and get the message.
    // With the reference not chosen the number is ignored.
    const Case cases[] = {
        {true, "1", 1, true, nullptr},
        {true, "x", 0, false, nullptr},
        {true, "2", 0, false, "Reference to not existent spectrum"},
        {true, "0", 0, false, "Reference to not existent spectrum"},
        {false, "1", 0, true, nullptr},
    };
    for (const Case &c : cases) {
        messages.requests.clear();
        host.numberFocus = 0;
        s->FitDone = true;
        host.fields = {"1.5", "2", c.number, c.chosen};
        group.commit();
        const FitParameter &a = parameter(*s, 'a');
        EXPECT_EQ(a.referencedSpectrum, c.reference) << c.number;
        EXPECT_EQ(a.valueSet, c.valueSet) << c.number;
        // Value and step are stored even when the reference is refused; only valueSet tells that
        // the parameter is not ready.
        EXPECT_EQ(a.value, 1.5);
        EXPECT_EQ(a.step, 2);
        const bool refused = c.chosen && c.reference == 0;
        EXPECT_EQ(s->FitDone, !refused) << c.number;
        EXPECT_EQ(host.numberFocus, c.chosen && std::string(c.number) == "x" ? 1 : 0);
        if (c.message) {
            ASSERT_EQ(messages.texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(messages.requests[0].caption, "Error");
        } else {
            EXPECT_TRUE(messages.requests.empty()) << c.number;
        }
    }
}

TEST_F(FormulaAcceptance, UnreadableFieldsLeaveValueAndStep) {
    ASSERT_TRUE(group.acceptFormula("a*E"));
    host.fields = {"1.5", "2", "", false};
    group.commit();
    // The second commit offers an empty value and a step that is no number, so the 1.5 and 2 of
    // the first must survive.
    host.fields = {"", "x", "", false};
    group.commit();
    EXPECT_EQ(parameter(*s, 'a').value, 1.5);
    EXPECT_EQ(parameter(*s, 'a').step, 2);
}

TEST_F(FormulaAcceptance, ValueArrowsStepRelativelyOrAbsolutely) {
    struct Case {
        bool absolute;
        int notification;
        double expected;
    };
    // A relative step of 10 means 10 %: up gives 2 · 1.1 = 2.2, and down divides, 2 / 1.1 ≈ 1.818,
    // so that down undoes up. An absolute step adds or subtracts: 2 + 10 = 12 and 2 - 10 = -8.
    const Case cases[] = {{false, 1, 2 * 1.1}, {false, 2, 2 / 1.1}, {true, 1, 12}, {true, 2, -8}};
    for (const Case &c : cases) {
        ASSERT_TRUE(group.acceptFormula("a*E"));
        (*s->Params.FitParameters)[0].absoluteStep = c.absolute;
        host.rTexts.clear();
        // Set after the acceptance, whose refreshed display would overwrite the edits.
        host.fields = {"2", "10", "", false};
        group.valueArrow(c.notification);
        const FitParameter &a = parameter(*s, 'a');
        EXPECT_EQ(a.step, 10) << "the step edit is read first";
        EXPECT_DOUBLE_EQ(a.value, c.expected);
        EXPECT_TRUE(a.valueSet);
        EXPECT_EQ(host.values.back(), ValueText(c.expected));
        EXPECT_EQ(host.rTexts.size(), 1u) << "one evaluation follows";
    }
}

TEST_F(FormulaAcceptance, StepArrowsScaleByFourFifthsDownToTheSmallestStep) {
    ASSERT_TRUE(group.acceptFormula("a*E"));
    // Up divides the step by 0.8, 1 / 0.8 = 1.25, and down multiplies by it. The empty value edit
    // does not hinder a step arrow.
    host.fields = {"", "1", "", false};
    group.stepArrow(1);
    EXPECT_DOUBLE_EQ(parameter(*s, 'a').step, 1.25);
    EXPECT_EQ(host.steps.back(), "1.2500");
    host.fields.step = "1";
    group.stepArrow(2);
    EXPECT_DOUBLE_EQ(parameter(*s, 'a').step, 0.8);
    // 0.0001 · 0.8 = 0.00008 lies below the smallest step and is raised to it. With four decimals
    // both would read 0.0001, so the number itself is compared too.
    host.fields.step = "0.0001";
    group.stepArrow(2);
    EXPECT_EQ(parameter(*s, 'a').step, MinimumArrowStep);
    EXPECT_EQ(host.steps.back(), "0.0001");
}

TEST_F(FormulaAcceptance, LetterArrowsWrapAroundAndNeedAValue) {
    ASSERT_TRUE(group.acceptFormula("a+b+c"));
    host.fields.value = "";
    group.letterArrow(1);
    EXPECT_EQ(group.shownParameter(), 0) << "no number in the value edit: nothing";
    // Notification 1 goes forward, and 2, 3 and 4 go back. Starting at a, the first step back
    // wraps to c and the next one forward wraps to a again.
    const struct {
        int notification;
        char letter;
    } steps[] = {{2, 'c'}, {1, 'a'}, {1, 'b'}, {4, 'a'}, {3, 'c'}, {1, 'a'}};
    const std::string five = "5";
    for (const auto &step : steps) {
        // Filled anew for each step, because showing the next parameter replaces the edit's text
        // and an empty edit would block the arrow.
        host.fields.value = five;
        group.letterArrow(step.notification);
        EXPECT_EQ(host.displays.back().letter, step.letter) << step.notification;
    }
    for (const FitParameter &p : *s->Params.FitParameters)
        EXPECT_EQ(p.value, 5) << p.name << " was committed before leaving it";
}

TEST_F(FormulaAcceptance, DisplayFollowsTheReference) {
    // A second spectrum makes 2 a valid number to refer to.
    spectra.append(FitSpectrum(
        EvenEnergies(1, 1, 20), [](double) { return 1; }, "1"));
    ASSERT_TRUE(group.acceptFormula("a*E"));
    host.fields = {"0.5", "1", "2", true};
    group.commit();
    group.display();
    const ParameterDisplay &d = host.displays.back();
    EXPECT_TRUE(d.referenced);
    EXPECT_EQ(d.valueLabel, "E shift=");
    EXPECT_EQ(d.spectrumNumber, "2");
    EXPECT_EQ(d.value, ValueText(0.5));
    // Dropping the reference changes the label at once, without a commit or a new display.
    group.referenceChosen(false);
    EXPECT_EQ(host.valueLabels.back(), "value=");
}

TEST_F(FormulaAcceptance, StepModeFlips) {
    ASSERT_TRUE(group.acceptFormula("a*E"));
    group.flipStepMode();
    EXPECT_TRUE(parameter(*s, 'a').absoluteStep);
    group.flipStepMode();
    EXPECT_FALSE(parameter(*s, 'a').absoluteStep);
    EXPECT_EQ(host.stepModes, (std::vector<bool>{true, false}));
}

TEST_F(FormulaAcceptance, ResponseFormulaIsCheckedAndKeptAsDefault) {
    EXPECT_TRUE(group.responseFormulaOk("gau(e,0,2)*E"));
    EXPECT_EQ(s->Params.fitResponseFormula.text, "gau(e,0,2)*E");
    EXPECT_NE(s->Params.fitResponseFormula.compiled[0], 0);
    EXPECT_EQ(platform::ReadProfileString(settings.path, "Spectrum", "fit_response_formula", ""),
              "gau(e,0,2)*E");
    // An unclosed bracket and a text that is too long give the same message here, unlike the
    // fitting formula, which has one of its own for the length. Each empties the compiled form,
    // but the default stored before stays.
    for (const std::string &bad : {std::string("gau(e,0"), std::string(300, 'e')}) {
        messages.requests.clear();
        EXPECT_FALSE(group.responseFormulaOk(bad));
        ASSERT_EQ(
            messages.texts(),
            std::vector<std::string>{"Wrong formula format for the fit conv. response function"});
        EXPECT_EQ(messages.requests[0].caption, "Error");
        EXPECT_EQ(s->Params.fitResponseFormula.compiled[0], 0);
    }
    EXPECT_EQ(platform::ReadProfileString(settings.path, "Spectrum", "fit_response_formula", ""),
              "gau(e,0,2)*E");
}

TEST_F(FormulaAcceptance, SwitchingFittingOnGivesAnEmptyParameterList) {
    // Without a valid fit, switching on only refreshes. The parameter list has to be created here,
    // as the fixture removed it.
    s->FitDone = false;
    group.fittingToggled(true);
    EXPECT_EQ(s->Params.Fitting, 1);
    ASSERT_TRUE(s->Params.FitParameters);
    EXPECT_TRUE(s->Params.FitParameters->empty());
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(host.recalculations, 0);
    s->FitDone = true;
    group.fittingToggled(false);
    EXPECT_EQ(s->Params.Fitting, 0);
    EXPECT_EQ(host.recalculations, 1) << "a valid fit is redrawn";
}

// A relative step of -100 % gives the factor 1 - 1 = 0. Up multiplies, 3 · 0 = 0, but down would
// divide by zero, so the value is left as it is.
TEST(ParameterRules, RelativeStepOfMinusHundredPercentLeavesTheValue) {
    EXPECT_EQ(SteppedValue(3, -100, false, false), 3);
    EXPECT_EQ(SteppedValue(3, -100, false, true), 0);
}
