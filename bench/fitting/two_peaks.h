// What the fitting benchmarks share: the bound modules and the spectrum they fit, two Gaussian
// peaks on 1000 points described by the default fitting formula.
#pragma once

#include "shell/libraries.h"
#include "spectra/formula.h"
#include "spectra/spectrum.h"

#include <cmath>
#include <memory>
#include <random>

namespace orven::bench {

/// Binds the modules beside the benchmark; true when bound.
inline bool BindFittingModules() {
    static Libraries libs;
    static bool bound = libs.bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc", "dataread"});
    return bound;
}

constexpr int TwoPeakPoints = 1000;
constexpr const char *DefaultFittingFormula = "gau(E,m,p)*c+gau(E,n,s)*d";

/// The parameters of the formula in letter order c, d, m, n, p, s.
struct TwoPeakParameters {
    double c, d, m, n, p, s;
};
/// The peaks the spectrum is made of, and the fixed start of the fits.
constexpr TwoPeakParameters TwoPeakTruth{2.0, 1.0, 40.0, 60.0, 3.0, 5.0};
constexpr TwoPeakParameters TwoPeakStart{1.6, 1.3, 38.5, 61.5, 3.6, 4.4};

inline double Gauss(double e, double m, double s) {
    const double t = (e - m) / s;
    return std::exp(-t * t / 2) / (s * std::sqrt(2 * M_PI));
}

/// 1000 points from 0 to 99.9 eV: the two peaks of TwoPeakTruth with a little fixed noise;
/// fitting on with the default formula and its six parameters at `start` (relative steps of 1 %).
inline std::unique_ptr<Spectrum> TwoPeakSpectrum(const TwoPeakParameters &start = TwoPeakStart) {
    auto s = CreateSpectrum("two_peaks.dat", SpectrumKind::Full, nullptr, "two_peaks.dat");
    s->LastIndex = TwoPeakPoints - 1;
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 1e-3);
    const TwoPeakParameters &t = TwoPeakTruth;
    for (int i = 0; i < TwoPeakPoints; ++i) {
        const double e = 0.1 * i;
        (*s->InitialEnergy)[i] = (*s->EnergyRaw)[i] = (*s->Energy)[i] = e;
        (*s->InitialMu)[i] = (*s->Mu)[i] =
            t.c * Gauss(e, t.m, t.p) + t.d * Gauss(e, t.n, t.s) + noise(random);
    }
    SpectrumParams &p = s->Params;
    p.RangeFirst = p.WorkFirst = 0;
    p.RangeLast = p.WorkLast = TwoPeakPoints - 1;
    p.Normalize = -1;
    p.Fitting = 1;
    p.FitNormalize = 0;
    p.FitConv = 0;
    SetFormula(p.fittingFormula, DefaultFittingFormula);
    s->FitFormulaSet = true;
    FitParameterList &list = p.FitParameters.emplace();
    const std::pair<char, double> values[] = {{'c', start.c}, {'d', start.d}, {'m', start.m},
                                              {'n', start.n}, {'p', start.p}, {'s', start.s}};
    for (const auto &[letter, value] : values) {
        FitParameter parameter;
        parameter.name = letter;
        parameter.value = value;
        parameter.valueSet = true;
        list.insert(parameter);
    }
    return s;
}

} // namespace orven::bench
