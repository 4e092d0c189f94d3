/*
 * Looks through a reader's points in order and stops at the first bad one, so the user sees at
 * most one message box per check.
 */
#include "spectra/pointcheck.h"

#include "platform/messages.h"

#include <cmath>
#include <cstdio>

namespace orven {
namespace {

// The shortest text that shows the number, in exponent form when it is very large or small.
std::string numberText(double value) {
    char text[32];
    // Ten significant digits with sign, point and exponent take at most 17 characters, so the text
    // fits.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

} // namespace

std::optional<std::string> UnsoundPointText(const std::vector<MeasuredPoint> &points) {
    for (size_t i = 0; i < points.size(); ++i) {
        const MeasuredPoint &p = points[i];
        const std::string row = "row " + std::to_string(i + 1) + " in energy order";
        // Negating the in-range test also catches a NaN energy, which fails both comparisons;
        // exactly 1 and 1e6 pass.
        if (!(p.energy >= LowestEnergy && p.energy <= HighestEnergy))
            return "Wrong data file format: the energy " + numberText(p.energy) + " eV of " + row +
                   " lies outside 1 eV to 1 MeV";
        if (!std::isfinite(p.mu))
            return "Wrong data file format: mu is " + numberText(p.mu) + " at " +
                   numberText(p.energy) + " eV (" + row + ")";
    }
    // An empty list gets here too and counts as sound.
    return std::nullopt;
}

bool CheckPoints(const std::vector<MeasuredPoint> &points, Window owner) {
    const std::optional<std::string> problem = UnsoundPointText(points);
    if (problem)
        platform::MessageBox(owner, *problem, "Error", platform::Icon::Exclamation);
    return !problem;
}

} // namespace orven
