#include "spectra/formatdefinition.h"

#include "spectra/datalines.h"
#include "spectra/formatseditor.h"
#include "spectra/reader.h"

#include "dataread/column_labels.h"
#include "platform/profile.h"

#include <algorithm>

namespace orven {
namespace {

/// The lines a user format's header may reach: kind 3 looks at the first 256.
constexpr size_t HeaderReach = 256;
/// A data line holds at least this many numbers.
constexpr size_t FewestDataColumns = 2;
/// A format's name, made from a file name, holds at most this many bytes.
constexpr size_t NameLength = 40;
/// Energies below this many units of the energy column are read as keV.
constexpr double HighestKeV = 100;
constexpr const char *CannotSave = "Cannot save format";

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string column(int c) {
    return dataread::ColumnText(c);
}

// The header line that names the columns: a SPEC "#L" line, else the last line that is not
// blank.
std::string labelLineOf(const std::vector<std::string> &header) {
    for (auto it = header.rbegin(); it != header.rend(); ++it)
        if (trimmed(*it).substr(0, 2) == "#L")
            return *it;
    for (auto it = header.rbegin(); it != header.rend(); ++it)
        if (!blank(*it))
            return *it;
    return {};
}

// What the labels say of the columns.
void readLabels(DataFilePreview &p) {
    p.labelLine = labelLineOf(p.headerLines);
    const dataread::LabelLine split = dataread::SplitLabelLine(p.labelLine, p.columns);
    p.labelled = split.fitsColumns && split.labels.size() >= p.columns;
    p.labels.clear();
    for (size_t c = 0; c < p.columns; ++c)
        p.labels.push_back(p.labelled ? split.labels[c] : column(static_cast<int>(c)));
    if (!p.labelled)
        return;
    std::vector<dataread::ColumnName> names;
    for (const std::string &label : p.labels)
        names.push_back(dataread::NameOfLabel(label));
    const dataread::ColumnMap map = dataread::MapColumns(names);
    if (!map.energyIsAngle)
        p.energy = map.energy;
    p.keV = p.energy >= 0 && map.energyScale == 1000;
    p.i0 = map.i0;
    p.transmission = map.transmission;
    p.fluorescence = map.fluorescence.empty() ? dataread::NoColumn : map.fluorescence.front();
    p.mu = map.muTransmission >= 0   ? map.muTransmission
           : map.muFluorescence >= 0 ? map.muFluorescence
                                     : map.mu;
    p.reference = map.reference;
}

// The text of the header line by which files of the layout are known: as much of the line as a
// header text and a unique word can hold, without the "AND" that joins two unique words.
std::string keyTextOf(std::string_view line) {
    std::string_view key = trimmed(line).substr(0, MaxFormatWordLength);
    key = key.substr(0, key.find("AND"));
    key = key.substr(0, key.find(FormatSeparator));
    return std::string(trimmed(key));
}

// The number (1-based) of the last of the lines that contains `text`; 0 for none.
int lastLineContaining(const std::vector<std::string> &lines, const std::string &text) {
    for (size_t k = lines.size(); k > 0; --k)
        if (lines[k - 1].find(text) != std::string::npos)
            return static_cast<int>(k);
    return 0;
}

// The header of the format: up to the last line holding the key text when that line ends the
// header (only blank lines after it, and no later line holds the text), else the line count.
void setHeader(const DataFilePreview &p, FormatFields &f) {
    const int headerCount = std::max(0, p.firstDataLine - 1);
    const std::string key = headerCount > 0 ? keyTextOf(p.labelLine) : std::string();
    f.uniqueWord1 = key;
    const int last = key.empty() ? 0 : lastLineContaining(p.lines, key);
    bool endsHeader = last >= 1 && last <= headerCount;
    for (int k = last + 1; endsHeader && k <= headerCount; ++k)
        endsHeader = blank(p.lines[static_cast<size_t>(k - 1)]);
    if (endsHeader) {
        f.headerKind = 3;
        f.headerText = key;
    } else {
        f.headerKind = 1;
        f.headerText = std::to_string(headerCount);
    }
}

std::string fileStem(const std::string &fileName) {
    std::string stem = fileName.substr(fileName.find_last_of('/') + 1);
    if (size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
        stem.erase(dot);
    stem.erase(std::remove(stem.begin(), stem.end(), FormatSeparator), stem.end());
    return stem.substr(0, NameLength);
}

// The first column that is none of `taken`.
int firstOther(const DataFilePreview &p, std::initializer_list<int> taken) {
    for (int c = 0; c < static_cast<int>(p.columns); ++c)
        if (std::find(taken.begin(), taken.end(), c) == taken.end())
            return c;
    return 0;
}

struct Formulas {
    std::string i0, i1, reference;
};

Formulas formulasOf(const ColumnChoice &c) {
    Formulas f;
    f.i0 = c.signal == Signal::Mu ? "1" : column(c.i0);
    f.i1 = column(c.signal1);
    if (c.reference >= 0)
        f.reference = c.signal == Signal::Transmission
                          ? "ln(" + column(c.signal1) + "/" + column(c.reference) + ")"
                          : column(c.reference);
    return f;
}

} // namespace

std::optional<DataFilePreview> PreviewDataFile(const std::string &path, size_t rowCount) {
    dataread::BufferedFile file(path.c_str());
    if (!file.isOpen())
        return std::nullopt;
    DataLines lines(file);
    DataFilePreview p;
    LineNumbers numbers;
    std::string_view line;
    while (lines.next(line)) {
        if (p.lines.size() < HeaderReach)
            p.lines.emplace_back(line);
        if (p.firstDataLine == 0) {
            if (dataread::NumbersOnLine(line) < FewestDataColumns) {
                p.headerLines.emplace_back(line);
                continue;
            }
            p.firstDataLine = static_cast<int>(lines.number());
        }
        if (p.rows.size() >= rowCount) {
            if (p.lines.size() >= HeaderReach)
                break;
            continue;
        }
        ReadLineNumbers(line, MaxColumns, numbers);
        if (numbers.kind == LineNumbers::Text)
            break;
        if (numbers.kind == LineNumbers::Numbers)
            p.rows.push_back(numbers.values);
    }
    if (p.rows.empty())
        return std::nullopt;
    p.columns = p.rows.front().size();
    readLabels(p);
    return p;
}

ColumnChoice SuggestedChoice(const DataFilePreview &p, const std::string &fileName) {
    ColumnChoice c;
    c.name = fileStem(fileName);
    c.energy = p.energy >= 0 ? p.energy : 0;
    const double firstEnergy = p.rows.empty() ? 0 : p.rows.front()[static_cast<size_t>(c.energy)];
    c.keV = p.energy >= 0 ? p.keV : firstEnergy > 0 && firstEnergy < HighestKeV;
    c.i0 = p.i0 >= 0 ? p.i0 : firstOther(p, {c.energy});
    if (p.transmission >= 0) {
        c.signal1 = p.transmission;
        c.reference = p.reference;
    } else if (p.fluorescence >= 0) {
        c.signal = Signal::Fluorescence;
        c.signal1 = p.fluorescence;
    } else if (p.mu >= 0) {
        c.signal = Signal::Mu;
        c.signal1 = p.mu;
    } else {
        c.signal1 = firstOther(p, {c.energy, c.i0});
    }
    return c;
}

DefinedFormat DefineFormat(const DataFilePreview &p, const ColumnChoice &c) {
    DefinedFormat d;
    FormatFields &f = d.fields;
    f.name = c.name;
    setHeader(p, f);
    f.energy = column(c.energy);
    f.energyUnit = c.keV ? '3' : '0';
    const Formulas formulas = formulasOf(c);
    f.i0 = formulas.i0;
    f.i1 = formulas.i1;
    f.reference = formulas.reference;
    d.modeTF = c.signal == Signal::Transmission ? 1 : 2;
    return d;
}

std::string ChoiceSummary(const ColumnChoice &c) {
    const Formulas f = formulasOf(c);
    std::string text = "E = " + column(c.energy) + (c.keV ? " keV" : " eV") + ",  mu = ";
    switch (c.signal) {
    case Signal::Transmission:
        text += "ln(" + f.i0 + "/" + f.i1 + ")";
        break;
    case Signal::Fluorescence:
        text += f.i1 + "/" + f.i0;
        break;
    case Signal::Mu:
        text += f.i1;
        break;
    }
    if (!f.reference.empty())
        text += ",  reference = " + f.reference;
    return text;
}

StoredFormat StoreUserFormat(const std::string &formatsPath, const FormatFields &fields) {
    StoredFormat stored;
    CollectedFormat collected = CollectFormat(fields);
    if (!collected.format) {
        stored.messages = std::move(collected.messages);
        if (stored.messages.empty())
            stored.messages.push_back({"The format needs a name", CannotSave});
        return stored;
    }
    // The formats are read from the first position up to the first empty one, so a new format
    // goes there.
    const platform::Profile formats = platform::Profile::load(formatsPath);
    int position = 0;
    for (int n = 1; n <= UserFormatPositions && position == 0; ++n) {
        const std::string text = formats.text(FormatsSection, FormatKey(n), NoFormat);
        if (text == *collected.format) {
            stored.type = static_cast<int16_t>(FirstUserFormatType - 1 + n);
            return stored;
        }
        if (text == NoFormat)
            position = n;
    }
    if (position == 0) {
        stored.messages.push_back(
            {"All 50 places for formats are taken: remove a format with \"Formats...\" first",
             CannotSave});
        return stored;
    }
    if (!platform::WriteProfileString(formatsPath, FormatsSection, FormatKey(position),
                                      *collected.format)) {
        stored.messages.push_back({"Cannot write the file " + formatsPath, "Error"});
        return stored;
    }
    stored.type = static_cast<int16_t>(FirstUserFormatType - 1 + position);
    return stored;
}

} // namespace orven
