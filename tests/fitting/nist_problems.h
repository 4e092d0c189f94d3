// The 27 NIST StRD nonlinear regression problems as spectra, for the NIST tests and the fitting
// benchmark: x as the energy, y as mu, the model typed as a fitting formula, with both starting
// points, the certified values and their difficulty. Nelson's two variables x1 and x2 travel in
// one energy, 1000·x1 + x2, which the formula takes apart again, and its response is ln y.
#pragma once

#include "fitting/constraints.h"
#include "fitting/minimiser.h"
#include "fitting/refinement.h"
#include "fitting/statistics.h"
#include "spectra/formula.h"
#include "spectra/spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace orven::nist {

enum class Difficulty { Lower, Average, Higher };

struct Problem {
    std::string name;
    Difficulty difficulty = Difficulty::Lower;
    std::string formula;
    std::vector<double> x, y;
    /// x and y as the file gives them, in extended precision.
    std::vector<long double> xExtended, yExtended;
    std::vector<double> start1, start2, certified, certifiedDeviation;
    double residualSumOfSquares = 0;
};

struct Model {
    Difficulty difficulty;
    const char *formula; // b1, b2, … are a, b, …
};

/// Every problem of the suite in NIST's order of difficulty.
inline const std::map<std::string, Model> &Models() {
    using enum Difficulty;
    static const std::map<std::string, Model> models = {
        {"Misra1a", {Lower, "a*(1-exp(-b*E))"}},
        {"Chwirut2", {Lower, "exp(-a*E)/(b+c*E)"}},
        {"Chwirut1", {Lower, "exp(-a*E)/(b+c*E)"}},
        {"Lanczos3", {Lower, "a*exp(-b*E)+c*exp(-d*E)+e*exp(-f*E)"}},
        {"Gauss1", {Lower, "a*exp(-b*E)+c*exp(-(E-d)^2/e^2)+f*exp(-(E-g)^2/h^2)"}},
        {"Gauss2", {Lower, "a*exp(-b*E)+c*exp(-(E-d)^2/e^2)+f*exp(-(E-g)^2/h^2)"}},
        {"DanWood", {Lower, "a*E^(b)"}},
        {"Misra1b", {Lower, "a*(1-(1+b*E/2)^(-2))"}},
        {"Kirby2", {Average, "(a+b*E+c*E^2)/(1+d*E+e*E^2)"}},
        {"Hahn1", {Average, "(a+b*E+c*E^2+d*E^3)/(1+e*E+f*E^2+g*E^3)"}},
        {"Nelson", {Average, "a-b*trunc(E/1000)*exp(-c*(E-1000*trunc(E/1000)))"}},
        {"MGH17", {Average, "a+b*exp(-E*d)+c*exp(-E*e)"}},
        {"Lanczos1", {Average, "a*exp(-b*E)+c*exp(-d*E)+e*exp(-f*E)"}},
        {"Lanczos2", {Average, "a*exp(-b*E)+c*exp(-d*E)+e*exp(-f*E)"}},
        {"Gauss3", {Average, "a*exp(-b*E)+c*exp(-(E-d)^2/e^2)+f*exp(-(E-g)^2/h^2)"}},
        {"Misra1c", {Average, "a*(1-(1+2*b*E)^(-0.5))"}},
        {"Misra1d", {Average, "a*b*E*((1+b*E)^(-1))"}},
        {"Roszman1", {Average, "a-b*E-atg(c/(E-d))/3.141592653589793"}},
        {"ENSO",
         {Average, "a+b*cos(0.5235987755982988*E)+c*sin(0.5235987755982988*E)+"
                   "e*cos(6.283185307179586*E/d)+f*sin(6.283185307179586*E/d)+"
                   "h*cos(6.283185307179586*E/g)+i*sin(6.283185307179586*E/g)"}},
        {"MGH09", {Higher, "a*(E^2+E*b)/(E^2+E*c+d)"}},
        {"Thurber", {Higher, "(a+b*E+c*E^2+d*E^3)/(1+e*E+f*E^2+g*E^3)"}},
        {"BoxBOD", {Higher, "a*(1-exp(-b*E))"}},
        {"Rat42", {Higher, "a/(1+exp(b-c*E))"}},
        {"MGH10", {Higher, "a*exp(b/(E+c))"}},
        {"Eckerle4", {Higher, "(a/b)*exp(-0.5*((E-c)/b)^2)"}},
        {"Rat43", {Higher, "a/((1+exp(b-c*E))^(1/d))"}},
        {"Bennett5", {Higher, "a*(b+E)^(-1/c)"}},
    };
    return models;
}

/// The names of the problems in the order of the NIST tables: by difficulty, then as listed.
inline std::vector<std::string> Names() {
    static const char *const order[] = {
        "Misra1a", "Chwirut2", "Chwirut1", "Lanczos3", "Gauss1", "Gauss2",   "DanWood",
        "Misra1b", "Kirby2",   "Hahn1",    "Nelson",   "MGH17",  "Lanczos1", "Lanczos2",
        "Gauss3",  "Misra1c",  "Misra1d",  "Roszman1", "ENSO",   "MGH09",    "Thurber",
        "BoxBOD",  "Rat42",    "MGH10",    "Eckerle4", "Rat43",  "Bennett5"};
    return {std::begin(order), std::end(order)};
}

inline const char *DifficultyName(Difficulty d) {
    return d == Difficulty::Lower ? "lower" : d == Difficulty::Average ? "average" : "higher";
}

inline std::string Directory() {
    return ORVEN_SHARED_DATA "/nist_strd";
}

/// Reads `name`.dat of the NIST directory: the parameter lines "bK = start1 start2 certified
/// deviation", the residual sum of squares and the data "y x" (Nelson: "y x1 x2") from line 61
/// on. Nothing when the file is missing or not of that form.
inline std::optional<Problem> Read(const std::string &name) {
    std::ifstream in(Directory() + "/" + name + ".dat");
    if (!in)
        return std::nullopt;
    Problem p;
    p.name = name;
    p.difficulty = Models().at(name).difficulty;
    p.formula = Models().at(name).formula;
    const bool nelson = name == "Nelson";
    const std::regex parameter(R"(^\s*b\d+\s*=\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$)");
    const std::regex squares(R"(^\s*Residual Sum of Squares:\s*(\S+)\s*$)");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (number >= 61) {
            double y = 0, x = 0, x2 = 0;
            long double yl = 0, xl = 0, x2l = 0;
            const int read = std::sscanf(line.c_str(), "%lf %lf %lf", &y, &x, &x2);
            if (read >= (nelson ? 3 : 2) &&
                std::sscanf(line.c_str(), "%Lf %Lf %Lf", &yl, &xl, &x2l) == read) {
                p.y.push_back(nelson ? std::log(y) : y);
                p.yExtended.push_back(nelson ? std::log(yl) : yl);
                p.xExtended.push_back(nelson ? 1000 * xl + x2l : xl);
                p.x.push_back(nelson ? 1000 * x + x2 : x);
            }
        } else if (std::regex_match(line, m, parameter)) {
            p.start1.push_back(std::stod(m[1]));
            p.start2.push_back(std::stod(m[2]));
            p.certified.push_back(std::stod(m[3]));
            p.certifiedDeviation.push_back(std::stod(m[4]));
        } else if (std::regex_match(line, m, squares)) {
            p.residualSumOfSquares = std::stod(m[1]);
        }
    }
    if (p.x.empty() || p.certified.empty() || p.residualSumOfSquares <= 0)
        return std::nullopt;
    return p;
}

/// The problem as a spectrum: every observation a point, in ascending x (observations of equal
/// x in the order of the file), the whole of it the working range, processing and the fit's
/// normalization off, mu shown, fitting on with the model and one parameter per b, set to
/// `start` with a relative step of 1 %.
inline std::unique_ptr<Spectrum> MakeSpectrum(const Problem &p, const std::vector<double> &start) {
    std::vector<size_t> order(p.x.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&p](size_t a, size_t b) { return p.x[a] < p.x[b]; });
    auto s = CreateSpectrum(p.name + ".dat", SpectrumKind::Full, nullptr, p.name + ".dat");
    const int last = static_cast<int>(order.size()) - 1;
    s->LastIndex = static_cast<int16_t>(last);
    for (int i = 0; i <= last; ++i) {
        const size_t k = order[static_cast<size_t>(i)];
        (*s->InitialEnergy)[i] = (*s->EnergyRaw)[i] = (*s->Energy)[i] = p.x[k];
        (*s->InitialMu)[i] = (*s->Mu)[i] = p.y[k];
    }
    SpectrumParams &params = s->Params;
    params.Background.fill(false);
    params.WhereEnergy = -1;
    params.Normalize = -1;
    params.muCorr = -2;
    params.BaseLine = -2;
    params.RangeFirst = params.WorkFirst = 0;
    params.RangeLast = params.WorkLast = static_cast<int16_t>(last);
    params.Fitting = 1;
    params.FitNormalize = 0;
    params.FitConv = 0;
    params.vis_mu = true;
    SetFormula(params.fittingFormula, p.formula);
    s->FitFormulaSet = true;
    FitParameterList &list = params.FitParameters.emplace();
    for (size_t k = 0; k < start.size(); ++k) {
        FitParameter parameter;
        parameter.name = static_cast<char>('a' + k);
        parameter.value = start[k];
        parameter.step = 1;
        parameter.valueSet = true;
        list.insert(parameter);
    }
    return s;
}

/// Σ (model − y)² of the spectrum's fit over its points.
inline double ResidualSumOfSquares(const Spectrum &s) {
    double sum = 0;
    for (int i = s.Params.WorkFirst; i <= s.Params.WorkLast; ++i) {
        const double d = (*s.FitCurve)[i] - (*s.Mu)[i];
        sum += d * d;
    }
    return sum;
}

/// How far the sum of squares of the certified minimum, computed from residuals of fitted values
/// rounded to double, may lie below the certified sum: 2·√(S·m)·u + m·u² for m points and a
/// rounding u of a few units of the last place of the largest value.
inline double RoundingOfSquares(const Problem &p) {
    double largest = 0;
    for (double y : p.y)
        largest = std::max(largest, std::abs(y));
    const double u = 4 * std::numeric_limits<double>::epsilon() * largest;
    const double m = static_cast<double>(p.y.size());
    return 2 * std::sqrt(p.residualSumOfSquares * m) * u + m * u * u;
}

/// NIST's log relative error: the number of correct significant digits of `value`, 0 … 11.
inline double LogRelativeError(double value, double certified) {
    if (value == certified)
        return 11;
    const double lre = -std::log10(std::abs(value - certified) / std::abs(certified));
    return std::isfinite(lre) ? std::clamp(lre, 0.0, 11.0) : 0;
}

/// The digits a fit reached: of the residual sum of squares, and of each parameter.
struct Digits {
    double squares = 0;
    std::vector<double> parameters;
    double smallest() const {
        return parameters.empty() ? 0 : *std::min_element(parameters.begin(), parameters.end());
    }
};

inline Digits DigitsOf(const Problem &p, const Spectrum &s) {
    Digits d;
    d.squares = LogRelativeError(ResidualSumOfSquares(s), p.residualSumOfSquares);
    for (size_t k = 0; k < p.certified.size(); ++k)
        d.parameters.push_back(
            LogRelativeError((*s.Params.FitParameters)[k].value, p.certified[k]));
    return d;
}

/// A fit from one of the certified starts: the simplex alone, then refined as "Start" refines
/// it (from the simplex's point and from the start).
struct Fit {
    FitOutcome outcome = FitOutcome::NothingFree;
    double simplexSquares = 0; ///< the residual sum of squares the simplex ended with
    Digits simplex, refined;
    RefinementOutcome refinement;
};

inline Fit FitFrom(const Problem &p, int start) {
    SpectrumList spectra;
    spectra.append(MakeSpectrum(p, start == 1 ? p.start1 : p.start2));
    Spectrum &s = spectra.at(0);
    FittingHost host;
    FitWorkspace workspace;
    ConstraintSet constraints;
    Fit fit;
    const FitRun run{s, spectra, host, workspace, constraints, 0};
    fit.outcome = RunMinimiser(run);
    fit.simplexSquares = ResidualSumOfSquares(s);
    fit.simplex = DigitsOf(p, s);
    fit.refinement = RefineFit(run, start == 1 ? p.start1 : p.start2);
    fit.refined = DigitsOf(p, s);
    return fit;
}

/// The least-squares minimum as the refinement reaches it from the certified values. These are
/// given to 11 digits, which for Lanczos1 is not enough: its sum of squares there is 4e-21,
/// thirty thousand times the certified minimum's (1.4e-25), and its s² would be as far off.
inline std::vector<double> RefinedCertified(const Problem &p) {
    SpectrumList spectra;
    spectra.append(MakeSpectrum(p, p.certified));
    Spectrum &s = spectra.at(0);
    FittingHost host;
    FitWorkspace workspace;
    ConstraintSet constraints;
    workspace.rebuild(s, spectra, nullptr);
    RefineFit({s, spectra, host, workspace, constraints, 0});
    std::vector<double> values;
    for (const FitParameter &parameter : *s.Params.FitParameters)
        values.push_back(parameter.value);
    return values;
}

/// The standard deviations of the statistics at `point` (errors unknown, default a priori
/// sizes, no regularisation; for the second differences absolute steps of 0.001 × the certified
/// deviations) with the error method asked for, against the certified deviations.
struct Deviations {
    ErrorMethod asked = ErrorMethod::Differences;
    ErrorMethod used = ErrorMethod::Differences; ///< the other one when the asked one failed
    bool formed = false;                         ///< every integrated error was formed
    std::vector<double> ratios;                  ///< δ_int / certified σ
    double smallestDigits = 0;                   ///< the least LRE of δ_int against σ
    double largestDeviation = 0;                 ///< max |δ_int / σ − 1|
};

inline Deviations DeviationsAt(const Problem &p, const std::vector<double> &point,
                               ErrorMethod method) {
    SpectrumList spectra;
    spectra.append(MakeSpectrum(p, point));
    Spectrum &s = spectra.at(0);
    for (size_t k = 0; k < p.certified.size(); ++k) {
        FitParameter &parameter = (*s.Params.FitParameters)[k];
        parameter.absoluteStep = true;
        parameter.step = 0.001 * p.certifiedDeviation[k];
    }
    FitWorkspace workspace;
    ConstraintSet constraints;
    workspace.rebuild(s, spectra, nullptr);
    StatisticsSettings settings;
    settings.errorMethod = method;
    Statistics statistics(settings);
    statistics.open(workspace, constraints);
    statistics.refresh(workspace, constraints, "");
    Deviations d;
    d.asked = method;
    if (!statistics.evaluate({s, spectra, workspace, constraints, nullptr, "0", {}}))
        return d;
    d.used = statistics.table().method();
    d.formed = statistics.regularization().done;
    d.smallestDigits = 11;
    for (int k = 1; k <= statistics.table().count(); ++k) {
        const double delta = statistics.table().entry(k).deltaIntegrated;
        const double sigma = p.certifiedDeviation[static_cast<size_t>(k - 1)];
        if (delta <= 0)
            d.formed = false;
        d.ratios.push_back(delta / sigma);
        d.smallestDigits = std::min(d.smallestDigits, LogRelativeError(delta, sigma));
        d.largestDeviation = std::max(d.largestDeviation, std::abs(delta / sigma - 1));
    }
    return d;
}

inline Deviations DeviationsAtCertified(const Problem &p, ErrorMethod method) {
    return DeviationsAt(p, p.certified, method);
}

} // namespace orven::nist
