/*
 * Works out which column of a data file holds which quantity, and from which columns mu is to be
 * had. A label line is split into as many labels as there are columns, or an XDI header supplies
 * the names; each is matched to a quantity, MapColumns gathers the matches into column indices
 * counted from 0, and PlanMu chooses among them for the mode asked for. A quantity claimed by two
 * columns is treated as missing, not given to either. Nothing is kept between calls.
 */
#include "dataread/column_labels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace dataread {
namespace {

// Must differ from NoColumn, or a third claim would find the slot free again, and must be
// negative, so that the tests for `>= 0` refuse it.
constexpr int Ambiguous = -2;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text and lives no longer than that; a text of blanks
// gives an empty view.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a byte
// above 127 may be.
std::string lower(std::string_view s) {
    std::string result(s);
    for (char &c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The text of the labels: without a leading "#L" or comment characters.
std::string_view labelText(std::string_view line) {
    line = trimmed(line);
    // "#L" counts only as a word of its own: "#L E I0" gives "E I0", while "#Length" loses just
    // its "#" below and stays "Length".
    if (line.size() >= 2 && line[0] == '#' && line[1] == 'L' &&
        (line.size() == 2 || isBlank(line[2])))
        return trimmed(line.substr(2));
    while (!line.empty() && std::string_view("#!;%").find(line.front()) != std::string_view::npos)
        line.remove_prefix(1);
    return trimmed(line);
}

// Text outside the quotes is dropped, and so is a last label whose quote is not closed. An empty
// pair of quotes still gives a label, so the later columns keep their places.
std::vector<std::string> quoted(std::string_view text) {
    std::vector<std::string> labels;
    for (size_t open = text.find('"'); open != std::string_view::npos;) {
        size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos)
            break;
        labels.emplace_back(trimmed(text.substr(open + 1, close - open - 1)));
        open = text.find('"', close + 1);
    }
    return labels;
}

// Empty pieces are dropped, so a separator at the end of the line adds no label, but "a,,b" gives
// two labels and not three.
std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> labels;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        // For the last piece `end` is npos and the length is far too large; substr cuts it to what
        // is left.
        std::string_view piece = trimmed(text.substr(start, end - start));
        if (!piece.empty())
            labels.emplace_back(piece);
        if (end == std::string_view::npos)
            return labels;
        start = end + 1;
    }
}

// Labels between runs of at least `run` blanks; a TAB always separates.
std::vector<std::string> splitAtBlanks(std::string_view text, size_t run) {
    std::vector<std::string> labels;
    auto keep = [&labels](std::string_view piece) {
        piece = trimmed(piece);
        if (!piece.empty())
            labels.emplace_back(piece);
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (!isBlank(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        bool tab = false;
        for (; end < text.size() && isBlank(text[end]); ++end)
            tab = tab || text[end] == '\t';
        // A shorter run stays inside the label, because `start` does not move: with a run of 2,
        // "Energy (keV)  I0" gives "Energy (keV)" and "I0".
        if (end - i >= run || tab) {
            keep(text.substr(start, i - start));
            start = end;
        }
        i = end;
    }
    keep(text.substr(start));
    return labels;
}

struct KnownName {
    const char *name;
    Quantity quantity;
};

// Label names, in lower case.
constexpr std::array LabelNames = {
    KnownName{"energy", Quantity::Energy},
    KnownName{"e", Quantity::Energy},
    KnownName{"mono", Quantity::Energy},
    KnownName{"emono", Quantity::Energy},
    KnownName{"i0", Quantity::I0},
    KnownName{"mon", Quantity::I0},
    KnownName{"ic0", Quantity::I0},
    KnownName{"i1", Quantity::Transmission},
    KnownName{"it", Quantity::Transmission},
    KnownName{"itrans", Quantity::Transmission},
    KnownName{"ic1", Quantity::Transmission},
    KnownName{"if", Quantity::Fluorescence},
    KnownName{"ifluor", Quantity::Fluorescence},
    KnownName{"fl", Quantity::Fluorescence},
    KnownName{"fluor", Quantity::Fluorescence},
    KnownName{"iref", Quantity::Reference},
    KnownName{"irefer", Quantity::Reference},
    KnownName{"i2", Quantity::Reference},
    KnownName{"mu", Quantity::Mu},
    KnownName{"xmu", Quantity::Mu},
    KnownName{"mutrans", Quantity::MuTransmission},
    KnownName{"mufluor", Quantity::MuFluorescence},
};

// The standard XDI names, in lower case.
constexpr std::array XdiNames = {
    KnownName{"energy", Quantity::Energy},
    KnownName{"angle", Quantity::Angle},
    KnownName{"i0", Quantity::I0},
    KnownName{"itrans", Quantity::Transmission},
    KnownName{"ifluor", Quantity::Fluorescence},
    KnownName{"irefer", Quantity::Reference},
    KnownName{"mutrans", Quantity::MuTransmission},
    KnownName{"mufluor", Quantity::MuFluorescence},
    KnownName{"normtrans", Quantity::NormTransmission},
    KnownName{"normfluor", Quantity::NormFluorescence},
};

template <size_t N>
Quantity lookUp(const std::array<KnownName, N> &names, const std::string &name) {
    for (const KnownName &known : names)
        if (name == known.name)
            return known.quantity;
    return Quantity::Other;
}

// The scale of an energy in `unit`; 0 for a unit that is no energy.
double energyScale(const std::string &unit) {
    // A missing unit is taken as eV. Units are compared as they stand, so the callers lower their
    // case first.
    if (unit.empty() || unit == "ev")
        return 1;
    if (unit == "kev")
        return 1000;
    return 0;
}

bool isDegrees(const std::string &unit) {
    return unit.empty() || unit == "deg" || unit == "degree" || unit == "degrees";
}

// A fluorescence channel: a fluorescence name followed by a number, with or without "_".
bool fluorescenceChannel(const std::string &name, std::string &base) {
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    // Refuses a name without a number at its end and one that is all digits; the latter would also
    // make the index below run before the start.
    if (digits == name.size() || digits == 0)
        return false;
    std::string stem = name.substr(0, name[digits - 1] == '_' ? digits - 1 : digits);
    if (stem != "if" && stem != "ifluor" && stem != "fl" && stem != "fluor")
        return false;
    // The base leaves out the "_", so "if1" and "if_2" belong to one group of channels, but "if1"
    // and "fl2" to two.
    base = stem;
    return true;
}

// Notes one column for a quantity that one column alone may name.
void claim(int &slot, int column) {
    // An ambiguous slot stays so however many more columns claim it.
    slot = slot == NoColumn ? column : Ambiguous;
}

int certain(int slot) {
    return slot >= 0 ? slot : NoColumn;
}

} // namespace

// Tries the separators from the most to the least explicit and takes the first split that gives
// exactly `columns` labels. Labels that contain blanks thus survive if a stronger separator
// explains the line. When no count fits, or `columns` is 0, the split at single blanks is
// returned, marked false.
LabelLine SplitLabelLine(std::string_view line, size_t columns) {
    std::string_view text = labelText(line);
    std::vector<std::vector<std::string>> ways;
    if (text.find('"') != std::string_view::npos)
        ways.push_back(quoted(text));
    if (text.find('\t') != std::string_view::npos)
        ways.push_back(splitAt(text, '\t'));
    if (text.find(',') != std::string_view::npos)
        ways.push_back(splitAt(text, ','));
    ways.push_back(splitAtBlanks(text, 2));
    ways.push_back(splitAtBlanks(text, 1));
    for (std::vector<std::string> &labels : ways)
        if (labels.size() == columns && columns > 0)
            return {std::move(labels), true};
    return {std::move(ways.back()), false};
}

ColumnName NameOfLabel(std::string_view label) {
    ColumnName result;
    result.label = std::string(label);
    std::string name = lower(trimmed(label));
    std::string unit;
    // A unit after the name: "Energy (keV)", "I0[counts]".
    size_t open = name.find_first_of("([");
    // A bracket at the very start is no unit, as no name would be left. The kinds of bracket need
    // not match.
    if (open != std::string::npos && open > 0 && (name.back() == ')' || name.back() == ']')) {
        // For "energy (kev)" `open` is 7 and the size 12, so the unit is the 3 characters from 8
        // on. It is copied out before `name` is cut.
        unit =
            std::string(trimmed(std::string_view(name).substr(open + 1, name.size() - open - 2)));
        name = std::string(trimmed(std::string_view(name).substr(0, open)));
    }
    result.quantity = lookUp(LabelNames, name);
    if (result.quantity == Quantity::Other && fluorescenceChannel(name, result.channelBase))
        result.quantity = Quantity::Fluorescence;
    if (result.quantity == Quantity::Energy) {
        result.energyScale = energyScale(unit);
        // An energy column in an unknown unit cannot be converted, so it is no energy column at
        // all; the scale goes back to a neutral 1.
        if (result.energyScale == 0) {
            result.quantity = Quantity::Other;
            result.energyScale = 1;
        }
    }
    return result;
}

// Only the standard names count here: "mono" or a numbered channel such as "ifluor1" gives Other.
// An angle in a unit other than degrees is refused like an energy in an unknown one.
ColumnName NameOfXdiColumn(std::string_view name, std::string_view units) {
    ColumnName result;
    result.label = std::string(name);
    std::string unit = lower(trimmed(units));
    result.quantity = lookUp(XdiNames, lower(trimmed(name)));
    if (result.quantity == Quantity::Energy) {
        result.energyScale = energyScale(unit);
        if (result.energyScale == 0) {
            result.quantity = Quantity::Other;
            result.energyScale = 1;
        }
    } else if (result.quantity == Quantity::Angle && !isDegrees(unit)) {
        result.quantity = Quantity::Other;
    }
    return result;
}

ColumnMap MapColumns(std::span<const ColumnName> names) {
    ColumnMap map;
    int energy = NoColumn, angle = NoColumn, fluorescence = NoColumn;
    double scale = 1;
    std::map<std::string, std::vector<int>> channels;
    for (size_t k = 0; k < names.size(); ++k) {
        const int column = static_cast<int>(k);
        const ColumnName &n = names[k];
        switch (n.quantity) {
        case Quantity::Energy:
            claim(energy, column);
            // A second energy column overwrites the scale, which does no harm: the slot is then
            // ambiguous and the scale is not used.
            scale = n.energyScale;
            break;
        case Quantity::Angle:
            claim(angle, column);
            break;
        case Quantity::I0:
            claim(map.i0, column);
            break;
        case Quantity::Transmission:
            claim(map.transmission, column);
            break;
        case Quantity::Fluorescence:
            // Numbered channels do not compete for the slot but are collected by base, in column
            // order.
            if (n.channelBase.empty())
                claim(fluorescence, column);
            else
                channels[n.channelBase].push_back(column);
            break;
        case Quantity::Reference:
            claim(map.reference, column);
            break;
        case Quantity::Mu:
            claim(map.mu, column);
            break;
        case Quantity::MuTransmission:
            claim(map.muTransmission, column);
            break;
        case Quantity::MuFluorescence:
            claim(map.muFluorescence, column);
            break;
        case Quantity::NormTransmission:
            claim(map.normTransmission, column);
            break;
        case Quantity::NormFluorescence:
            claim(map.normFluorescence, column);
            break;
        case Quantity::Other:
            break;
        }
    }
    // An energy column comes before an angle; only one of each is certain.
    if (energy >= 0) {
        map.energy = energy;
        map.energyScale = scale;
    } else if (energy == NoColumn && angle >= 0) {
        // Two energy columns leave `energy` ambiguous, not NoColumn, so an angle does not step in
        // for them.
        map.energy = angle;
        map.energyIsAngle = true;
    }
    // One plain column wins over numbered channels, and two plain ones rule the channels out.
    // Channels count only with a single base: "if1" and "if2" in columns 3 and 4 give {3, 4}, but
    // a further "fl1" leaves none.
    if (fluorescence >= 0)
        map.fluorescence = {fluorescence};
    else if (fluorescence == NoColumn && channels.size() == 1)
        map.fluorescence = channels.begin()->second;
    // Must come after the last claim, since the ambiguous mark is needed until then.
    for (int *slot : {&map.i0, &map.transmission, &map.reference, &map.mu, &map.muTransmission,
                      &map.muFluorescence, &map.normTransmission, &map.normFluorescence})
        *slot = certain(*slot);
    return map;
}

// Within a mode, its own ready mu comes first, then the currents, then mu of no named mode, then
// normalised data. The other mode is tried only when the one asked for gives nothing.
MuPlan PlanMu(const ColumnMap &map, bool fluorescence) {
    auto currents = [&map](bool fluor, MuPlan &plan) {
        if (map.i0 < 0 || (fluor ? map.fluorescence.empty() : map.transmission < 0))
            return false;
        plan.i0 = map.i0;
        plan.signal = fluor ? map.fluorescence : std::vector<int>{map.transmission};
        return true;
    };
    // The currents go along with a ready mu where the file has them; the result is ignored because
    // the plan holds without them.
    auto ready = [&](int column, bool fluor) {
        MuPlan plan;
        plan.kind = MuPlan::Ready;
        plan.fluorescence = fluor;
        plan.mu = column;
        currents(fluor, plan);
        return plan;
    };
    MuPlan plan;
    for (bool mode : {fluorescence, !fluorescence}) {
        int own = mode ? map.muFluorescence : map.muTransmission;
        int norm = mode ? map.normFluorescence : map.normTransmission;
        if (own >= 0) {
            plan = ready(own, mode);
            break;
        }
        MuPlan fromCurrents;
        if (currents(mode, fromCurrents)) {
            fromCurrents.kind = MuPlan::Currents;
            fromCurrents.fluorescence = mode;
            plan = fromCurrents;
            break;
        }
        // Ready mu of no named mode is read in the mode asked for.
        if (map.mu >= 0) {
            plan = ready(map.mu, fluorescence);
            break;
        }
        if (norm >= 0) {
            plan = ready(norm, mode);
            break;
        }
    }
    // Both columns are set or neither, and in a fluorescence plan too.
    if (plan.kind != MuPlan::None && map.transmission >= 0 && map.reference >= 0) {
        plan.transmission = map.transmission;
        plan.reference = map.reference;
    }
    return plan;
}

// Either mode would do here, as PlanMu falls back on the other.
bool MapIsCertain(const ColumnMap &map) {
    return map.energy >= 0 && PlanMu(map, false).kind != MuPlan::None;
}

// Counted from 0, so a data line needs more numbers than this: a result of 4 takes at least 5.
int HighestColumn(const ColumnMap &map, const MuPlan &plan) {
    int highest = std::max({map.energy, plan.mu, plan.i0, plan.transmission, plan.reference});
    for (int c : plan.signal)
        highest = std::max(highest, c);
    return highest;
}

// Index 0 gives "Col1", the numbering that user formats use.
std::string ColumnText(int column) {
    return "Col" + std::to_string(column + 1);
}

} // namespace dataread
