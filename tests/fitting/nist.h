// The NIST StRD nonlinear regression problems as spectra: x as the energy, y as mu, the model
// typed as a fitting formula, with both starting points and the certified values.
#pragma once

#include "fitting_fixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace orven::testing {

struct NistProblem {
    std::string name;
    std::string formula;
    std::vector<double> x, y;
    std::vector<double> start1, start2, certified, certifiedDeviation;
    double residualSumOfSquares = 0;
};

/// The models of the problems used here, in the formula language (b1, b2, … are a, b, …).
inline const std::map<std::string, std::string> &NistModels() {
    static const std::map<std::string, std::string> models = {
        {"Misra1a", "a*(1-exp(-b*E))"},
        {"Misra1b", "a*(1-(1+b*E/2)^(-2))"},
        {"Gauss1", "a*exp(-b*E)+c*exp(-(E-d)^2/e^2)+f*exp(-(E-g)^2/h^2)"},
        {"Gauss2", "a*exp(-b*E)+c*exp(-(E-d)^2/e^2)+f*exp(-(E-g)^2/h^2)"},
        {"Lanczos3", "a*exp(-b*E)+c*exp(-d*E)+e*exp(-f*E)"},
        {"Thurber", "(a+b*E+c*E^2+d*E^3)/(1+e*E+f*E^2+g*E^3)"},
        {"BoxBOD", "a*(1-exp(-b*E))"},
        {"Eckerle4", "(a/b)*exp(-0.5*((E-c)/b)^2)"},
        {"MGH09", "a*(E^2+E*b)/(E^2+E*c+d)"},
        {"Rat43", "a/((1+exp(b-c*E))^(1/d))"},
        {"DanWood", "a*E^(b)"},
    };
    return models;
}

inline std::string NistDirectory() {
    return ORVEN_SHARED_DATA "/nist_strd";
}

/// Reads `name`.dat of the NIST directory: the parameter lines "bK = start1 start2 certified
/// deviation", the residual sum of squares and the data "y x" from line 61 on. Nothing when the
/// file is missing or not of that form.
inline std::optional<NistProblem> ReadNist(const std::string &name) {
    std::ifstream in(NistDirectory() + "/" + name + ".dat");
    if (!in)
        return std::nullopt;
    NistProblem p;
    p.name = name;
    p.formula = NistModels().at(name);
    const std::regex parameter(R"(^\s*b\d+\s*=\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$)");
    const std::regex squares(R"(^\s*Residual Sum of Squares:\s*(\S+)\s*$)");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (number >= 61) {
            double y = 0, x = 0;
            if (std::sscanf(line.c_str(), "%lf %lf", &y, &x) == 2) {
                p.y.push_back(y);
                p.x.push_back(x);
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

/// The problem as a spectrum: its points in ascending x (a repeated x keeps its first row, as a
/// data file's would), fitting on with the model and one parameter per b, set to `start` with a
/// relative step of 1 %.
inline std::unique_ptr<Spectrum> NistSpectrum(const NistProblem &p,
                                              const std::vector<double> &start) {
    std::map<double, double> points;
    for (size_t i = 0; i < p.x.size(); ++i)
        points.emplace(p.x[i], p.y[i]);
    std::vector<double> energies;
    for (const auto &point : points)
        energies.push_back(point.first);
    auto s = FitSpectrum(
        energies, [&](double e) { return points.at(e); }, p.formula);
    for (size_t k = 0; k < start.size(); ++k)
        AddParameter(*s, static_cast<char>('a' + k), start[k], 1);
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

/// NIST's log relative error: the number of correct significant digits of `value`, 0 … 11.
inline double LogRelativeError(double value, double certified) {
    if (value == certified)
        return 11;
    const double lre = -std::log10(std::abs(value - certified) / std::abs(certified));
    return std::isfinite(lre) ? std::clamp(lre, 0.0, 11.0) : 0;
}

} // namespace orven::testing
