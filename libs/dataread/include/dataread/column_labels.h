// The columns of a data file by their names: the labels of a label line (SPEC's "#L" line, a
// plain line of names, quoted names separated by TABs or commas) and the column names of an XDI
// header, what each name says its column holds, and how mu is made from the columns named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dataread {

/// What a column holds, as its name says.
enum class Quantity : uint8_t {
    Other,
    Energy,         ///< in eV, or in keV when its unit says so
    Angle,          ///< the monochromator angle in degrees
    I0,             ///< the incident current
    Transmission,   ///< the transmitted current
    Fluorescence,   ///< a fluorescence signal; channels named alike ("If1", "If2") are summed
    Reference,      ///< the current behind the reference foil
    Mu,             ///< ready mu of a mode not named
    MuTransmission, ///< ready mu measured in transmission
    MuFluorescence, ///< ready mu measured in fluorescence
    NormTransmission,
    NormFluorescence
};

/// One column's name and its meaning.
struct ColumnName {
    std::string label; ///< as written
    Quantity quantity = Quantity::Other;
    std::string channelBase; ///< a fluorescence channel: the name without its number; else ""
    double energyScale = 1;  ///< eV per unit of an energy column: 1000 for keV
};

/// The labels of a label line, split the way that gives one label per column of the data when
/// there is such a way: quoted labels, TABs, commas, runs of two or more spaces (as SPEC writes
/// its "#L" lines), any blanks. A leading "#L", and comment characters (# ! ; %) before the
/// labels, are not part of them.
struct LabelLine {
    std::vector<std::string> labels;
    bool fitsColumns = false; ///< one label per column
};
LabelLine SplitLabelLine(std::string_view line, size_t columns);

/// The meaning of a label: energy from energy, E, mono, Emono; I0 from I0, mon, IC0;
/// transmission from I1, It, itrans, IC1; fluorescence from If, ifluor, fl, fluor and channels
/// named so with a number; reference from Iref, irefer, I2; mu, xmu, mutrans, mufluor. Case
/// does not count; a unit in parentheses or brackets after the name is read ("Energy (keV)").
ColumnName NameOfLabel(std::string_view label);

/// The meaning of an XDI column by its standard name and units: energy (eV or keV), angle
/// (degrees), i0, itrans, ifluor, irefer, mutrans, mufluor, normtrans, normfluor.
ColumnName NameOfXdiColumn(std::string_view name, std::string_view units);

constexpr int NoColumn = -1;

/// The columns (0-based) that hold each quantity, where one column alone names it; a quantity
/// that more than one column claims is not certain and counts as missing.
struct ColumnMap {
    int energy = NoColumn;
    bool energyIsAngle = false;
    double energyScale = 1;
    int i0 = NoColumn, transmission = NoColumn, reference = NoColumn;
    std::vector<int> fluorescence; ///< one column, or the channels of one name
    int mu = NoColumn, muTransmission = NoColumn, muFluorescence = NoColumn;
    int normTransmission = NoColumn, normFluorescence = NoColumn;
};
ColumnMap MapColumns(std::span<const ColumnName> names);

/// How mu is made from a row.
struct MuPlan {
    enum Kind { None, Ready, Currents } kind = None;
    bool fluorescence = false; ///< the mode the chosen columns are measured in
    int mu = NoColumn;         ///< Ready: the column of mu
    /// The currents of that mode when the file has them (always for Currents): i0 and the
    /// transmitted current, or the fluorescence channels to sum.
    int i0 = NoColumn;
    std::vector<int> signal;
    /// ln(itrans/irefer) as the reference curve, when both are there.
    int transmission = NoColumn, reference = NoColumn;
};

/// The columns that give mu for a reading in fluorescence mode or not. The mode's ready mu comes
/// first, then its currents, then ready mu of no named mode, then the mode's normalized mu; a
/// file that holds only data of the other mode is read in that mode.
MuPlan PlanMu(const ColumnMap &map, bool fluorescence);

/// True when the map gives an energy and some way to mu.
bool MapIsCertain(const ColumnMap &map);

/// The highest column (0-based) that the plan and the energy read; -1 for none.
int HighestColumn(const ColumnMap &map, const MuPlan &plan);

/// "Col<n>" for the 0-based column.
std::string ColumnText(int column);

} // namespace dataread
