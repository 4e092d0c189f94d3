// What the fitting tests share: the bound modules, a host that records what the fitting shows,
// the bell and stop requests, and spectra made in memory.
#pragma once

#include "../processing/processing_fixture.h"

#include "fitting/group.h"
#include "fitting/host.h"
#include "shell/libraries.h"
#include "spectra/formula.h"

#include "platform/messages.h"
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace orven::testing {

/// Binds the modules the fitting calls once for the whole test program.
inline bool BindFittingModules() {
    static Libraries libs;
    static bool bound = libs.bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc", "dataread"});
    return bound;
}

/// A main window without windows: its fields are plain texts, its displays are recorded.
class RecordingFittingHost : public FittingHost {
public:
    ParameterFields fields;
    std::string caption = "Start";
    std::string settings;
    /// Answers the stop polls: true at the poll with this number (1-based), 0 never.
    int stopAtPoll = 0;
    /// The check box "refine by Levenberg–Marquardt"; off, so that "Start" runs the simplex alone.
    bool refine = false;

    std::vector<std::string> rTexts, iterationTexts, values, steps, valueLabels;
    std::vector<ParameterDisplay> displays;
    int clears = 0, valueFocus = 0, numberFocus = 0, refreshes = 0, invalidations = 0, repaints = 0,
        recalculations = 0, statisticsRefreshes = 0, polls = 0;
    std::vector<bool> stepModes;

    bool stopRequested() override { return ++polls == stopAtPoll; }
    std::string settingsPath() override { return settings; }
    bool refineChosen() override { return refine; }
    void setRText(const std::string &t) override { rTexts.push_back(t); }
    void setIterationText(const std::string &t) override { iterationTexts.push_back(t); }
    std::string startCaption() override { return caption; }
    void setStartCaption(const std::string &c) override { caption = c; }
    ParameterFields parameterFields() override { return fields; }
    // The edits follow what is shown, as the window's do.
    void showParameter(const ParameterDisplay &d) override {
        displays.push_back(d);
        fields = {d.value, d.step, d.spectrumNumber, d.referenced};
    }
    void clearParameter() override {
        ++clears;
        fields.value.clear();
        fields.step.clear();
    }
    void showValue(const std::string &v) override { values.push_back(v); }
    void showStep(const std::string &s) override { steps.push_back(s); }
    void showStepMode(bool absolute) override { stepModes.push_back(absolute); }
    void setValueLabel(const std::string &l) override { valueLabels.push_back(l); }
    void focusValue() override { ++valueFocus; }
    void focusSpectrumNumber() override { ++numberFocus; }
    void refreshFitting() override { ++refreshes; }
    void invalidateGraph() override { ++invalidations; }
    void recalculateAndRepaint() override { ++repaints; }
    void recalculate() override { ++recalculations; }
    void refreshStatistics() override { ++statisticsRefreshes; }
};

/// Counts the bell while it lives.
class BellCounter {
public:
    BellCounter() {
        platform::SetBeeper([this] { ++rings; });
    }
    ~BellCounter() { platform::SetBeeper({}); }
    BellCounter(const BellCounter &) = delete;
    BellCounter &operator=(const BellCounter &) = delete;
    int rings = 0;
};

/// A settings file in the temporary directory, removed again at the end.
class TempSettings {
public:
    explicit TempSettings(const std::string &content = {}) {
        char name[] = "/tmp/orven_fitting_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return;
        path = name;
        if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            ADD_FAILURE() << "cannot write " << path;
        close(fd);
    }
    ~TempSettings() {
        if (!path.empty())
            std::remove(path.c_str());
    }
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;
    std::string path;
};

/// A spectrum with mu = f(E) at `e`, fitting switched on with `formula` compiled (no parameters
/// yet), every processing step and the fit's normalization off.
inline std::unique_ptr<Spectrum> FitSpectrum(const std::vector<double> &e,
                                             const std::function<double(double)> &f,
                                             const std::string &formula) {
    auto s = MakeSpectrum(e, f);
    s->Params.Fitting = 1;
    s->Params.FitNormalize = 0;
    s->Params.FitConv = 0;
    s->Params.vis_mu = true;
    SetFormula(s->Params.fittingFormula, formula);
    s->Params.FitParameters.emplace();
    s->FitFormulaSet = true;
    return s;
}

/// Adds parameter `letter` with a value (set) and a step to `s`.
inline FitParameter &AddParameter(Spectrum &s, char letter, double value, double step = 1,
                                  bool absoluteStep = false) {
    FitParameter p;
    p.name = letter;
    p.value = value;
    p.step = step;
    p.absoluteStep = absoluteStep;
    p.valueSet = true;
    s.Params.FitParameters->insert(p);
    for (FitParameter &q : *s.Params.FitParameters)
        if (q.name == letter)
            return q;
    return (*s.Params.FitParameters)[0];
}

/// The value of parameter `letter` of `s` (NaN when it has none).
inline double ParameterValue(const Spectrum &s, char letter) {
    for (const FitParameter &p : *s.Params.FitParameters)
        if (p.name == letter)
            return p.value;
    return std::nan("");
}

/// 2E + 1 with a fixed ripple, so that the best straight line leaves residuals: near its minimum
/// R is then smooth, as with measured data.
inline double RippledLine(double e) {
    return 2 * e + 1 + 0.3 * std::sin(7 * e);
}

/// Binds the modules before each test.
class FittingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BindFittingModules()) << "the modules in " ORVEN_BIN_DIR; }
};

/// A fitting group over a spectrum list of its own and a recording host, with its messages and
/// bell recorded.
class FittingGroupTest : public FittingTest {
protected:
    /// Appends `s` and makes it the group's spectrum.
    Spectrum &add(std::unique_ptr<Spectrum> s) {
        spectra.append(std::move(s));
        Spectrum &added = spectra.at(spectra.count() - 1);
        group.setSpectrum(&added);
        return added;
    }
    void constrain(const std::string &text) {
        ASSERT_TRUE(group.constraints().accept(text, nullptr)) << text;
    }

    SpectrumList spectra;
    RecordingFittingHost host;
    FittingGroup group{spectra, host};
    MessageRecorder messages;
    BellCounter bell;
};

} // namespace orven::testing
