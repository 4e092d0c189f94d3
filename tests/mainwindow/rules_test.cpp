// The main window's rules without its widgets: how a spectrum is named, how each group is
// enabled for it, the empty state, the selection commands, the redraw hook and the writers that
// leave a shown text alone.
#include "controlids.h"
#include "fakeview.h"
#include "fieldio.h"
#include "grouprefresh.h"
#include "harness.h"
#include "maincommands.h"
#include "mainpresenter.h"
#include "specialcontrols.h"
#include "spectrumtexts.h"
#include "windowposition.h"

#include "processing/special.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orven;
using namespace orven::mainwindow;
using mw_test::FakeGraph;
using mw_test::FakeView;

namespace {

class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
        app.CurrentSpectrum = app.DefaultSpectrum.get();
        app.SettingsPath = scratch.file("orven.ini");
    }

    /// An ordinary spectrum of `type` (102 E,mu; 107 with currents), appended to the list.
    Spectrum &addSpectrum(const std::string &name, int16_t type) {
        auto s =
            CreateSpectrum(name, SpectrumKind::Full, app.DefaultSpectrum.get(), "/data/" + name);
        s->FileType = type;
        s->Description = "File format: Test";
        // The list takes over ownership and leaves `s` empty, so the reference returned is fetched
        // from the list, where the new spectrum is the last.
        app.Spectra.append(std::move(s));
        return app.Spectra.at(app.Spectra.count() - 1);
    }
    // With `overRange`, first and second are the ends of a range: (true, 2, 3) reads "spectra 2
    // through 3". Without it they are two single spectra, and 0, 0 in an average means all of
    // them.
    Spectrum &addSpecial(SpecialKind kind, bool overRange, int16_t first, int16_t second) {
        auto s =
            CreateSpectrum("special", SpectrumKind::Special, app.DefaultSpectrum.get(), "special");
        DefineSpecial(*s, kind, overRange, first, second);
        app.Spectra.append(std::move(s));
        return app.Spectra.at(app.Spectra.count() - 1);
    }
    void select(int number) { presenter.selectSpectrum(number); }

    gui_test::ScratchDir scratch;
    gui_test::MessageRecorder messages;
    AppState app;
    FakeView view;
    FakeGraph graph;
    MainPresenter presenter{app, view, graph};
    MainCommands commands{presenter};
};

TEST_F(Rules, ASpecialSpectrumHasItsProcessingSwitchedOffAndDisabled) {
    addSpectrum("a.dat", 107);
    Spectrum &special = addSpecial(SpecialAverage, false, 0, 0);
    // The settings are switched on beforehand because selecting the spectrum changes its own
    // parameters, not just the controls. The sign carries on and off: 1 becomes -1. WhereEnergy 2
    // becomes -1 rather than -2, since method 2 needs a reference curve, which this spectrum
    // lacks.
    special.Params.WhereEnergy = 2;
    special.Params.Normalize = 1;
    special.Params.muCorr = 1;
    special.Params.Background[6] = true;
    select(2);
    EXPECT_EQ(special.Params.WhereEnergy, -1) << "off, and without a reference curve";
    EXPECT_EQ(special.Params.Normalize, -1);
    EXPECT_EQ(special.Params.muCorr, -1);
    EXPECT_FALSE(special.Params.Background[6]);
    for (int id : orven::mainwindow::test::SpecialSpectrumControls)
        EXPECT_FALSE(view.enabled(id)) << id;
    EXPECT_FALSE(view.powers[6]);
    EXPECT_TRUE(view.enabled(id::BaseLine));

    select(1);
    for (int id : orven::mainwindow::test::SpecialSpectrumControls)
        EXPECT_TRUE(view.enabled(id)) << id;
}

TEST_F(Rules, ASpectrumWithoutCurrentsHidesThemAndCannotShowThem) {
    Spectrum &emu = addSpectrum("mu.dat", 102);
    Spectrum &currents = addSpectrum("i.dat", 107);
    // Set on purpose for a spectrum of type 102, which has no currents: selecting it clears both
    // flags in the parameters, so they agree with the disabled controls.
    emu.Params.vis_i0 = emu.Params.vis_i1 = true;
    currents.Params.vis_i0 = true;
    select(1);
    EXPECT_FALSE(emu.Params.vis_i0 || emu.Params.vis_i1);
    for (int id : {id::ShowI0, id::ShowI1, id::I0Style, id::I1Style}) {
        EXPECT_FALSE(view.enabled(id)) << id;
        EXPECT_FALSE(view.isChecked(id)) << id;
    }
    // The check boxes are usable for both currents, but a style button follows its own box: I0 is
    // shown, I1 is not.
    select(2);
    EXPECT_TRUE(view.enabled(id::ShowI0) && view.enabled(id::ShowI1));
    EXPECT_TRUE(view.isChecked(id::ShowI0));
    EXPECT_TRUE(view.enabled(id::I0Style));
    EXPECT_FALSE(view.enabled(id::I1Style));
}

TEST_F(Rules, WithoutAReferenceCurveItsCalibrationMethodBecomesTheMuDerivative) {
    struct Case {
        int16_t method, expected;
        int checked; // the radio button checked afterwards, 0 for none
    } cases[] = {
        {2, 1, id::MethodMuDer}, {-2, -1, 0}, {3, 3, id::MethodUser}, {1, 1, id::MethodMuDer}};
    Spectrum &s = addSpectrum("mu.dat", 102);
    for (const Case &c : cases) {
        // The size of the number is the method and a negative sign means that it is off. Method 2
        // falls back to 1 with its sign kept, so -2 becomes -1 and no radio button is checked; 1
        // and 3 need no reference curve and stay.
        s.Params.WhereEnergy = c.method;
        s.Params.vis_ref = true;
        select(1);
        EXPECT_EQ(s.Params.WhereEnergy, c.expected) << c.method;
        EXPECT_FALSE(s.Params.vis_ref);
        for (int radio : {id::MethodMuDer, id::MethodRefDer, id::MethodUser})
            EXPECT_EQ(view.isChecked(radio), radio == c.checked) << c.method << " " << radio;
        EXPECT_FALSE(view.enabled(id::MethodRefDer));
        EXPECT_EQ(view.enabled(id::ReferenceEnergy), c.expected > 0);
    }
}

TEST_F(Rules, TheBaseLineValueShowsTheKnotsOrTheSmoothingParameter) {
    struct Case {
        int16_t kind;
        std::string value;
        bool legend, usable;
    } cases[] = {{1, "12", true, true}, {2, "2.500e-3", false, true}, {-1, "", false, false}};
    Spectrum &s = addSpectrum("a.dat", 107);
    s.Params.BaseLineNKnots = 12;
    s.Params.BaseLineReg = 0.0025;
    s.Params.style(Style::Base).width = 3;
    // Kind 1 shows the number of knots, 12, with the legend; kind 2 shows the smoothing parameter,
    // 0.0025 as "2.500e-3"; the negative kind empties the field and disables scrolling.
    for (const Case &c : cases) {
        s.Params.BaseLine = c.kind;
        RefreshBaseLine(view, s);
        EXPECT_EQ(view.text(id::BaseLineValue), c.value) << c.kind;
        EXPECT_EQ(view[id::KnotLegend].visible, c.legend) << c.kind;
        EXPECT_EQ(view.enabled(id::BaseLineScroll), c.usable) << c.kind;
    }
    EXPECT_EQ(view.knotWidth, 3);
}

TEST_F(Rules, TheCorrectionGroupOffersTheFieldsOfItsKind) {
    struct Case {
        int16_t kind;
        bool file, formula, kindList;
    } cases[] = {{1, true, false, true}, {2, false, true, true}, {-1, false, false, false}};
    Spectrum &s = addSpectrum("a.dat", 107);
    for (const Case &c : cases) {
        s.Params.muCorr = c.kind;
        RefreshCorrection(view, s);
        EXPECT_EQ(view.enabled(id::CorrectionFileChoice), c.file) << c.kind;
        EXPECT_EQ(view.enabled(id::CorrectionFormula), c.formula) << c.kind;
        EXPECT_EQ(view.enabled(id::CorrectionKind), c.kindList) << c.kind;
        // abs() is used because the choice is remembered while the correction is off: at -1 the
        // file button remains checked though its field is disabled.
        EXPECT_EQ(view.isChecked(id::CorrectionFromFile), std::abs(c.kind) == 1) << c.kind;
    }
}

TEST_F(Rules, ShowingAnotherSpectrumLeavesNoControlInTheStateOfThePreviousOne) {
    Spectrum &a = addSpectrum("a.dat", 107);
    addSpectrum("b.dat", 107);
    // These settings are on in the first spectrum and off in the second, so a control that the
    // second refresh passed over would stay enabled and be found.
    a.Params.muCorr = 2;
    a.Params.BaseLine = 1;
    a.Params.Transf2NewGrid = true;
    a.Params.vis_muDer = true;
    select(1);
    EXPECT_TRUE(view.enabled(id::CorrectionFormula));
    EXPECT_TRUE(view.enabled(id::BaseLineValue));
    EXPECT_TRUE(view.enabled(id::GridStep));
    EXPECT_TRUE(view.enabled(id::MuDerStyle));
    select(2);
    for (int id : {id::CorrectionFormula, id::BaseLineValue, id::GridStep, id::MuDerStyle})
        EXPECT_FALSE(view.enabled(id)) << id;
}

TEST_F(Rules, TheNumbersShowTheCurrentSpectrumAmongAll) {
    addSpectrum("a.dat", 107);
    select(1);
    EXPECT_EQ(view.text(id::SpectrumNumber), "1");
    EXPECT_EQ(view.text(id::SpectrumCount), " of 1");
    EXPECT_FALSE(view.enabled(id::HideOthers));
    EXPECT_FALSE(view.enabled(id::AddSpecial));
    // Appending bypasses the presenter, so it takes the next selection to bring the new count into
    // the view.
    addSpectrum("b.dat", 107);
    select(2);
    EXPECT_EQ(view.text(id::SpectrumCount), " of 2");
    EXPECT_TRUE(view.enabled(id::HideOthers) && view.enabled(id::AddSpecial));
}

TEST_F(Rules, TheScrollButtonsOfTheNumberStepAndWrapAround) {
    // The step starts from the typed number, not from the current one, which is 2 in each case.
    // Code 1 goes up and code 2 down, wrapping at the ends of the four: 4 up gives 1, 1 down gives
    // 4. A typed 5 lies past the list and also goes to 1. Codes 3 and 4 lead to spectra 4 and 1. A
    // text that is no number, or the code 7, changes nothing.
    struct Case {
        std::string typed;
        int code, expected; // 0: nothing happens
    } cases[] = {{"5", 1, 1}, {"4", 1, 1}, {"1", 2, 4}, {"2", 3, 4}, {"3", 4, 1},
                 {"2", 1, 3}, {"x", 1, 0}, {"2", 7, 0}, {"", 1, 0}};
    for (const char *name : {"a.dat", "b.dat", "c.dat", "d.dat"})
        addSpectrum(name, 107);
    for (const Case &c : cases) {
        select(2);
        view[id::SpectrumNumber].text = c.typed;
        commands.onCommand(id::SpectrumScroll, c.code);
        const int number = c.expected ? c.expected : 2;
        EXPECT_EQ(presenter.currentNumber(), number) << c.typed << " " << c.code;
        EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(number - 1));
    }
}

TEST_F(Rules, TheSpectrumMenuSelectsTheChosenItem) {
    addSpectrum("a.dat", 107);
    addSpectrum("b.dat", 107);
    select(1);
    // Item commands count from zero behind FirstSpectrumItem, so + 1 is the second spectrum.
    view.menuChoice = id::FirstSpectrumItem + 1;
    commands.onCommand(id::SpectrumMenu, 0);
    ASSERT_EQ(view.menu.size(), 2u);
    EXPECT_TRUE(view.menu[0].checked);
    EXPECT_EQ(presenter.currentNumber(), 2);
}

TEST_F(Rules, RemovingTheLastSpectrumLeavesOnlyAddAndProject) {
    addSpectrum("a.dat", 107);
    select(1);
    graph.open = true;
    // After this CurrentSpectrum points to a spectrum that no longer exists; afterRemoval() must
    // follow before it is used, and turns it to the default one.
    app.Spectra.clear();
    presenter.afterRemoval();
    EXPECT_TRUE(presenter.emptyState());
    EXPECT_EQ(app.CurrentSpectrum, app.DefaultSpectrum.get());
    EXPECT_FALSE(graph.open);
    EXPECT_EQ(view.text(id::SpectrumNumber), "");
    EXPECT_EQ(view.text(id::SpectrumCount), "");
    std::vector<int> enabled;
    for (const auto &[id, c] : view.controls)
        if (c.enabled)
            enabled.push_back(id);
    EXPECT_EQ(enabled, (std::vector<int>{id::Add, id::ProjectMenu}));

    presenter.leaveEmptyState();
    EXPECT_FALSE(presenter.emptyState());
    EXPECT_TRUE(view.enabled(id::Apply));
}

TEST_F(Rules, AfterRemovalTheNumberStaysWithinTheList) {
    for (const char *name : {"a.dat", "b.dat", "c.dat"})
        addSpectrum(name, 107);
    select(3);
    // remove() counts from zero, so this takes out spectrum 3, the current one. Number 3 is then
    // past the end and becomes 2.
    app.Spectra.remove(2);
    presenter.afterRemoval();
    EXPECT_EQ(presenter.currentNumber(), 2);
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(1));
    EXPECT_EQ(view.text(id::SpectrumCount), " of 2");
}

TEST_F(Rules, TheRedrawHookCreatesTheGraphWindowFirstAndThenSendsItTheCode) {
    ProcessingHost &hooks = presenter.hooks();
    // The first call finds no graph window and just creates it; its code is not sent. The later
    // calls turn 1 and 2 into commands 1003 and 1004, and 255 into an invalidation.
    hooks.redraw(1);
    EXPECT_EQ(graph.calls, std::vector<std::string>{"create"});
    graph.calls.clear();
    for (int code : {1, 2, 255})
        hooks.redraw(code);
    EXPECT_EQ(graph.calls,
              (std::vector<std::string>{"command 1003", "command 1004", "invalidate"}));
}

TEST_F(Rules, WritersLeaveAShownTextAlone) {
    WriteReal(view, id::EMin, 8979.456, 2);
    // 8979.456 and 8979.4551 both read "8979.46" with two decimals, so the second call finds its
    // text already shown and does not write; the count stays 1.
    WriteReal(view, id::EMin, 8979.4551, 2);
    EXPECT_EQ(view.text(id::EMin), "8979.46");
    EXPECT_EQ(view[id::EMin].writes, 1);
    WriteInteger(view, id::EMin, 12);
    EXPECT_EQ(view[id::EMin].writes, 2);
    // The negative last argument yields the exponent form here.
    WriteReal(view, id::BaseLineValue, 0.1, -12);
    EXPECT_EQ(view.text(id::BaseLineValue), "1.000e-1");
}

TEST_F(Rules, FieldsHoldNumbersOnlyWhenTheirWholeTextIsOne) {
    struct Case {
        std::string text;
        std::optional<double> real;
        std::optional<int16_t> integer;
    } cases[] = {{" 12 ", 12, 12},
                 {"1.5", 1.5, std::nullopt},
                 {"abc", std::nullopt, std::nullopt},
                 {"", std::nullopt, std::nullopt},
                 {"40000", 40000, std::nullopt},
                 {"-3", -3, -3}};
    for (const Case &c : cases) {
        // 40000 is a valid real but exceeds 32767, the largest int16_t, so it gives no integer;
        // "1.5" is not cut to 1, and the blanks around 12 are ignored.
        view[id::SmoothDer].text = c.text;
        EXPECT_EQ(ReadReal(view, id::SmoothDer), c.real) << c.text;
        EXPECT_EQ(ReadInteger(view, id::SmoothDer), c.integer) << c.text;
    }
}

TEST_F(Rules, TheHeaderLineNamesTheFileOrWhatASpecialSpectrumIsMadeOf) {
    Spectrum &transmission = addSpectrum("t.dat", 107);
    transmission.FileName = "/data/t.dat";
    Spectrum &fluorescence = addSpectrum("f.dat", 107);
    fluorescence.FileName = "/data/f.dat";
    fluorescence.Params.ModeTF = 2;
    Spectrum &emu = addSpectrum("e.dat", 102);
    emu.FileName = "/data/e.dat";
    Spectrum &feff = addSpectrum("xmu.dat", 104);
    feff.FileName = "/data/xmu.dat";
    Spectrum &difference = addSpecial(SpecialDifference, false, 1, 2);
    Spectrum &average = addSpecial(SpecialAverage, false, 0, 0);
    Spectrum &rms = addSpecial(SpecialRms, true, 2, 3);
    average.SpecialValue = 0.5;
    rms.SpecialValue = 0.25;
    // Type 107 has a mode, "tr." unless ModeTF is 2, which gives "fl."; types 102 and 104 show
    // none. The average and the rms spectrum add their mean value, the difference does not.
    EXPECT_EQ(HeaderLine(transmission), "t.dat    File format: Test,   tr. mode");
    EXPECT_EQ(HeaderLine(fluorescence), "f.dat    File format: Test,   fl. mode");
    EXPECT_EQ(HeaderLine(emu), "e.dat    File format: Test");
    EXPECT_EQ(HeaderLine(feff), "xmu.dat    File format: Test");
    EXPECT_EQ(HeaderLine(difference), "difference between spectra 1 and 2");
    EXPECT_EQ(HeaderLine(average), "averaging over all spectra; its mean value = 5.0000e-1");
    EXPECT_EQ(HeaderLine(rms), "rms spectrum for spectra 2 through 3; its mean value = 2.5000e-1");

    // The header shows a file's name without its directory, the menu its full path. Passing &emu
    // as the current spectrum checks the third item.
    const std::vector<MenuItem> items = SpectrumMenu(app.Spectra, &emu);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].text, "1  /data/t.dat");
    EXPECT_EQ(items[2].command, id::FirstSpectrumItem + 2);
    EXPECT_TRUE(items[2].checked);
    EXPECT_FALSE(items[0].checked);
    EXPECT_EQ(items[6].text, "7  rms spectrum for all spectra");
}

TEST_F(Rules, HelpButtonsShowTheirTexts) {
    addSpectrum("a.dat", 107);
    select(1);
    // The order of these identifiers fixes the order of the boxes, which are checked by index
    // below; fit and response share one text.
    for (int id : {id::ManualCorrectionHelp, id::BaseLineHelp, id::FitHelp, id::ResponseHelp,
                   id::CorrectionHelp, id::ConstraintHelp})
        commands.onCommand(id, 0);
    ASSERT_EQ(messages.boxes.size(), 6u);
    EXPECT_EQ(messages.boxes[0].caption, "Base line");
    EXPECT_EQ(messages.boxes[2].text, messages.boxes[3].text);
    EXPECT_EQ(messages.boxes[5].caption, "Examples of constraints");
    EXPECT_NE(messages.boxes[4].text.find("Table=3 for Chantler"), std::string::npos);
}

TEST_F(Rules, ChoosingAReferenceEnergyWritesOnlyItsEnergyIntoTheField) {
    presenter.setUp({"Cu    K 8978.9", "Zn    K 9658.6"});
    addSpectrum("a.dat", 107);
    select(1);
    view[id::ReferenceEnergy].selection = 1;
    commands.onCommand(id::ReferenceEnergy, 1);
    ASSERT_EQ(view.posted.size(), 1u);
    // The command does not write the field at once but posts a second one, which the test delivers
    // itself as no message loop runs here. Selection 1 is the second entry, and of "Zn    K
    // 9658.6" the last part is written.
    commands.onCommand(view.posted[0].first, view.posted[0].second);
    EXPECT_EQ(view.text(id::ReferenceEnergy), "9658.6");
}

TEST(WindowPosition, OnlyCoordinatesOnTheScreenAreTaken) {
    // Coordinates are judged singly: in "-5 30" the first becomes 0 and 30 stays. The limits
    // themselves are accepted, so "1024 768" is taken. A lone "100" gives 0 and 0, whereas "10 x"
    // keeps the 10.
    struct Case {
        std::string text;
        WindowPosition expected;
    } cases[] = {{"0 0", {0, 0}},      {"100 200", {100, 200}},  {"100", {0, 0}},
                 {"-5 30", {0, 30}},   {"2000 30", {0, 30}},     {"10 x", {10, 0}},
                 {"10  20", {10, 20}}, {"1024 768", {1024, 768}}};
    for (const Case &c : cases)
        EXPECT_EQ(ParseWindowPosition(c.text, 1024, 768), c.expected) << c.text;
}

} // namespace
