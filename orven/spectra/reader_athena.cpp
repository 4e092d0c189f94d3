// Reading one group of an Athena project as a spectrum.
#include "spectra/athena_project.h"
#include "spectra/reader_parts.h"

#include "spectra/numbers.h"

#include <array>
#include <cmath>
#include <string>

namespace orven::reading {
namespace {

// Factor from keV to eV, applied to the x values of groups marked isKeV.
constexpr double KeVInEV = 1000;

// The group a spectrum reads: the one its letter names, else the first mu(E) group.
const AthenaGroup *chosenGroup(const std::vector<AthenaGroup> &groups, char letter) {
    // A letter past the last group gives null instead of falling back to the first mu(E) group:
    // with three groups, 'C' picks index 2 and 'D' gives null.
    if (int number = ColumnNumber(letter))
        return static_cast<size_t>(number) <= groups.size()
                   ? &groups[static_cast<size_t>(number - 1)]
                   : nullptr;
    for (const AthenaGroup &g : groups)
        if (IsMuGroup(g))
            return &g;
    return nullptr;
}

// The sign becomes the operator and only the magnitude is formatted, so a shift of -2.5 on a keV
// group starts "1000*x - ".
std::string energyText(const AthenaGroup &g) {
    std::string text = g.isKeV ? "1000*x" : "x";
    if (g.eShift != 0)
        text += (g.eShift > 0 ? " + " : " - ") + FixedText(std::fabs(g.eShift), 3) + " eV";
    return text;
}

} // namespace

bool ReadAthena(FileReading &r, Outcome &out) {
    out.format = "File format: Athena project";
    Spectrum &s = r.spectrum;
    const std::optional<std::vector<AthenaGroup>> groups =
        ReadAthenaProject(s.FullPath.empty() ? s.FileName : s.FullPath);
    const AthenaGroup *g = groups ? chosenGroup(*groups, s.SeparateColumn) : nullptr;
    // A group named by its letter has not been tested for mu(E) yet, so the test is made here for
    // both ways of choosing.
    if (!g || !IsMuGroup(*g))
        return r.fail(WrongFormat);
    out.format += ", group " + g->label;
    // Both current arrays must match x in length, because the loop indexes them by k; otherwise
    // zeros are stored in their place.
    const bool currents = g->i0.size() == g->x.size() && g->signal.size() == g->x.size();
    for (size_t k = 0; k < g->x.size(); ++k) {
        // The shift is in eV and so is added after scaling: x = 7.112 keV with a shift of 1.5
        // gives 7113.5.
        const double energy = g->x[k] * (g->isKeV ? KeVInEV : 1) + g->eShift;
        const std::array<double, 3> values{g->y[k], currents ? g->i0[k] : 0.0,
                                           currents ? g->signal[k] : 0.0};
        if (!r.keep(energy, values))
            return false;
    }
    if (!r.haveRows())
        return false;
    // The table returns rows by ascending energy whatever their order in the group, as
    // Outcome::points requires.
    for (size_t i = 0; i < r.rows.size(); ++i) {
        std::span<const double> row = r.rows.values(i);
        out.points.push_back({.energy = r.rows.key(i), .mu = row[0], .i0 = row[1], .i1 = row[2]});
    }
    s.HeaderText = "# Athena project group " + g->name + ": " + g->label + "\r\n# record type " +
                   g->recordType + "\r\n";
    s.Format = AthenaFormat;
    out.currents = currents;
    out.energy = energyText(*g);
    out.muText = "y";
    return true;
}

} // namespace orven::reading
