// Some of the NIST models written out in C++ and evaluated in extended precision, as an
// independent check of the program's formula evaluation and fits.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orven::nist {

using Real = long double;
using ExtendedModel = std::function<Real(const std::vector<Real> &b, Real x)>;

/// The models of Models() with b1, b2, … as b[0], b[1], ….
inline const std::map<std::string, ExtendedModel> &ExtendedModels() {
    static const std::map<std::string, ExtendedModel> models = {
        {"Misra1a", [](const auto &b, Real x) { return b[0] * (1 - std::exp(-b[1] * x)); }},
        {"Misra1b",
         [](const auto &b, Real x) { return b[0] * (1 - std::pow(1 + b[1] * x / 2, -2.0L)); }},
        {"Gauss1",
         [](const auto &b, Real x) {
             return b[0] * std::exp(-b[1] * x) +
                    b[2] * std::exp(-(x - b[3]) * (x - b[3]) / (b[4] * b[4])) +
                    b[5] * std::exp(-(x - b[6]) * (x - b[6]) / (b[7] * b[7]));
         }},
        {"Lanczos3",
         [](const auto &b, Real x) {
             return b[0] * std::exp(-b[1] * x) + b[2] * std::exp(-b[3] * x) +
                    b[4] * std::exp(-b[5] * x);
         }},
        {"Thurber",
         [](const auto &b, Real x) {
             return (b[0] + b[1] * x + b[2] * x * x + b[3] * x * x * x) /
                    (1 + b[4] * x + b[5] * x * x + b[6] * x * x * x);
         }},
        {"BoxBOD", [](const auto &b, Real x) { return b[0] * (1 - std::exp(-b[1] * x)); }},
        {"Eckerle4",
         [](const auto &b, Real x) {
             return b[0] / b[1] * std::exp(-0.5L * ((x - b[2]) / b[1]) * ((x - b[2]) / b[1]));
         }},
        {"MGH09", [](const auto &b,
                     Real x) { return b[0] * (x * x + x * b[1]) / (x * x + x * b[2] + b[3]); }},
        {"Rat43", [](const auto &b,
                     Real x) { return b[0] / std::pow(1 + std::exp(b[1] - b[2] * x), 1 / b[3]); }},
        {"DanWood", [](const auto &b, Real x) { return b[0] * std::pow(x, b[1]); }},
    };
    return models;
}

/// The model of the problem `name` (problems of one model share it).
inline const ExtendedModel &ExtendedModelOf(const std::string &name) {
    static const std::map<std::string, std::string> same = {
        {"Gauss2", "Gauss1"}, {"Lanczos1", "Lanczos3"}, {"Lanczos2", "Lanczos3"}};
    const auto shared = same.find(name);
    return ExtendedModels().at(shared == same.end() ? name : shared->second);
}

} // namespace orven::nist
