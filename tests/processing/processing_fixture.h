// What the processing tests share: the bound modules, a host that records what the chain shows,
// a recorder of message boxes and synthetic spectra.
#pragma once

#include "processing/host.h"
#include "processing/limits.h"
#include "shell/libraries.h"
#include "spectra/spectrum.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orven::testing {

/// Binds the spline, linear-algebra and formula modules once for the whole test program.
inline bool BindModules() {
    static Libraries libs;
    static bool bound = libs.bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc"});
    return bound;
}

/// Records every message box and answers it with its default button.
class MessageRecorder {
public:
    MessageRecorder() {
        m_previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
            requests.push_back(r);
            return platform::DefaultAnswer(r.buttons);
        });
    }
    ~MessageRecorder() { platform::SetMessageResponder(m_previous); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const platform::MessageRequest &r : requests)
            t.push_back(r.text);
        return t;
    }
    std::vector<platform::MessageRequest> requests;

private:
    platform::MessageResponder m_previous;
};

/// A main window without windows: its fields are plain texts, its displays are recorded.
class RecordingHost : public ProcessingHost {
public:
    /// The range and option fields; read through ReadRangeAndOptionFields like the window does.
    OptionFieldTexts fields;
    std::optional<std::string> referenceField;
    std::pair<std::string, std::string> integralLimits;

    std::vector<int> redraws;
    std::vector<std::optional<std::string>> shifts;
    std::vector<std::string> gridNodes, titles;
    int gridSwitchedOff = 0, repaints = 0, fieldReadings = 0;
    std::string integralLabel, integralResult = "untouched";

    bool readRangeAndOptionFields(Spectrum &s) override {
        ++fieldReadings;
        return ReadRangeAndOptionFields(s, fields);
    }
    void redraw(int code) override { redraws.push_back(code); }
    void repaintGraph() override { ++repaints; }
    void setGraphTitle(const std::string &t) override { titles.push_back(t); }
    std::optional<std::string> referenceEnergyText() override { return referenceField; }
    void showEnergyShift(const std::optional<std::string> &t) override { shifts.push_back(t); }
    void newGridSwitchedOff() override { ++gridSwitchedOff; }
    void showGridNodes(const std::string &t) override { gridNodes.push_back(t); }
    std::pair<std::string, std::string> integralLimitTexts() override { return integralLimits; }
    void setIntegralLabel(const std::string &t) override { integralLabel = t; }
    void setIntegralResult(const std::string &t) override { integralResult = t; }
};

/// Energies first, first + step, … (`count` points).
inline std::vector<double> EvenEnergies(double first, double step, int count) {
    std::vector<double> e(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        e[static_cast<size_t>(i)] = first + i * step;
    return e;
}

/// A read spectrum with mu = f(E) at the energies `e`, as the reader leaves it: measured,
/// calibrated and processed curves all equal, the first difference quotient in InitialMuDer, every
/// point in range and processed, calibration off and every processing step off.
inline std::unique_ptr<Spectrum> MakeSpectrum(const std::vector<double> &e,
                                              const std::function<double(double)> &f) {
    auto s = CreateSpectrum("test.dat", SpectrumKind::Full, nullptr, "/data/test.dat");
    int last = static_cast<int>(e.size()) - 1;
    s->LastIndex = static_cast<int16_t>(last);
    for (int i = 0; i <= last; ++i) {
        double energy = e[static_cast<size_t>(i)];
        (*s->InitialEnergy)[i] = (*s->EnergyRaw)[i] = (*s->Energy)[i] = energy;
        (*s->InitialMu)[i] = (*s->Mu)[i] = f(energy);
    }
    for (int i = 1; i <= last; ++i)
        (*s->InitialMuDer)[i] = ((*s->InitialMu)[i] - (*s->InitialMu)[i - 1]) /
                                ((*s->EnergyRaw)[i] - (*s->EnergyRaw)[i - 1]);
    (*s->InitialMuDer)[0] = (*s->InitialMuDer)[1];
    SpectrumParams &p = s->Params;
    p.Background.fill(false);
    p.WhereEnergy = -1;
    p.Normalize = -1;
    p.muCorr = -2;
    p.BaseLine = -2;
    p.EMin = e.front();
    p.EMax = e.back();
    p.RangeFirst = p.WorkFirst = 0;
    p.RangeLast = p.WorkLast = static_cast<int16_t>(last);
    return s;
}

/// Every curve of a spectrum that exists, for comparing states.
inline std::vector<Curve> CurvesOf(const Spectrum &s) {
    std::vector<Curve> curves;
    for (const Owned<Curve> *c : PointCurves(s))
        if (*c)
            curves.push_back(**c);
    return curves;
}

/// Binds the modules before each test.
class ProcessingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BindModules()) << "the modules in " ORVEN_BIN_DIR; }
};

} // namespace orven::testing
