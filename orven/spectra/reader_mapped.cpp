// Reading files by the names of their columns: XDI files by their header, files with a label
// line (SPEC files scan by scan) by their labels.
#include "spectra/reader_parts.h"

#include "dataread/file_types.h"
#include "dataread/labelled_file.h"
#include "dataread/xdi_header.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace orven::reading {
namespace {

/// HeaderSize is a 16-bit count of bytes.
constexpr size_t MaxHeaderBytes = 32767;

/// The columns a reading takes, and how.
struct Mapping {
    dataread::ColumnMap map;
    dataread::MuPlan plan;
    // Stays 0 for labelled files, since only the XDI header supplies it.
    double dSpacing = 0; ///< for an energy given as an angle
};

// A line that would pass the limit is left out whole, yet a shorter one after it may still fit;
// the 2 counts the CR LF.
void appendHeaderLine(Spectrum &s, std::string_view line) {
    if (s.HeaderText.size() + line.size() + 2 <= MaxHeaderBytes)
        s.HeaderText.append(line).append("\r\n");
}

// Leading blanks are allowed before the mark. The npos test comes first because a line of blanks
// has no character to index.
bool isComment(std::string_view line) {
    size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && (line[first] == '#' || line[first] == '@');
}

std::string fewerColumns(long line) {
    return std::string(WrongFormat) + ":\nline " + std::to_string(line) +
           " has fewer columns than its header names";
}

// Writes the conversion used for the energy. An angle is shown by Bragg's law with hc in eV times
// angstrom, so d = 3.1356 starts as "12398.42/(2*3.1356*sin("; otherwise the column stands alone
// or after "1000*".
std::string energyText(const Mapping &m) {
    std::string column = dataread::ColumnText(m.map.energy);
    if (m.map.energyIsAngle) {
        char d[32];
        std::snprintf(d, sizeof d, "%.6g", m.dSpacing);
        return "12398.42/(2*" + std::string(d) + "*sin(" + column + "))";
    }
    return m.map.energyScale == 1 ? column : "1000*" + column;
}

std::string signalText(const std::vector<int> &columns) {
    std::string text;
    for (int c : columns)
        text += (text.empty() ? "" : "+") + dataread::ColumnText(c);
    return text;
}

// The rows from the line `first` (already read) to the line before `endLine` (0: the end).
bool readRows(FileReading &r, DataLines &lines, std::string_view first, long endLine,
              const Mapping &m) {
    // Zero-based, so a highest column of 4 needs rows of at least five values.
    const int highest = dataread::HighestColumn(m.map, m.plan);
    std::string_view line = first;
    // The caller has already read the first line, so the body runs before next() is called. A
    // continue goes to the loop condition and therefore still moves on to the next line.
    do {
        if (endLine > 0 && lines.number() >= endLine)
            break;
        // The largest size_t sets no practical limit on the number of columns, unlike the 52 of
        // user formats.
        ReadLineNumbers(line, static_cast<size_t>(-1), r.numbers);
        if (r.numbers.kind == LineNumbers::Blank || isComment(line))
            continue;
        if (r.numbers.kind == LineNumbers::Text) {
            // A trailer near the end of the file ends the rows, as in user formats.
            if (lines.fewerLeftThan(TrailingTextBytes))
                break;
            return r.fail(WrongFormat);
        }
        const std::vector<double> &v = r.numbers.values;
        // makePoints indexes the kept rows without a bounds test, so a short row has to end the
        // reading here.
        if (static_cast<int>(v.size()) <= highest)
            return r.fail(fewerColumns(lines.number()));
        double e = v[static_cast<size_t>(m.map.energy)];
        double energy =
            m.map.energyIsAngle ? dataread::EnergyOfAngle(e, m.dSpacing) : e * m.map.energyScale;
        // The energy becomes the sorting key of the row table, where a NaN could not be put in
        // order.
        if (!std::isfinite(energy))
            return r.fail(WrongFormat);
        // The whole row is kept, so the column numbers of the plan stay valid as indices in
        // makePoints.
        if (!r.keep(energy, v))
            return false;
    } while (lines.next(line));
    return r.haveRows();
}

// The points of the rows kept, and what the description says of them.
void makePoints(FileReading &r, const Mapping &m, Outcome &out) {
    const dataread::MuPlan &plan = m.plan;
    // Starts false when the plan has no reference column, and a single non-finite logarithm turns
    // it false for the whole curve.
    bool referenceFinite = plan.reference >= 0;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        std::span<const double> row = r.rows.values(i);
        auto at = [&row](int column) { return row[static_cast<size_t>(column)]; };
        MeasuredPoint p{.energy = r.rows.key(i)};
        if (plan.kind == dataread::MuPlan::Ready)
            p.mu = at(plan.mu);
        // The signal may be spread over several columns, which are summed: values 10, 20 and 30
        // give i1 = 60. Without an i0 column both currents stay at their defaults.
        if (plan.i0 >= 0) {
            p.i0 = at(plan.i0);
            for (int c : plan.signal)
                p.i1 += at(c);
        }
        if (plan.reference >= 0) {
            // The transmitted current serves as the incoming one for the reference, hence
            // ln(transmission/reference). A zero or a negative ratio gives a non-finite value,
            // which the next line catches.
            p.reference = std::log(at(plan.transmission) / at(plan.reference));
            referenceFinite = referenceFinite && std::isfinite(p.reference);
        }
        out.points.push_back(p);
    }
    out.energy = energyText(m);
    out.currents = plan.i0 >= 0;
    out.mu = plan.kind == dataread::MuPlan::Currents ? MuFrom::Currents : MuFrom::File;
    // Column 0 only replaces a negative index here; the text describes currents and matters when
    // mu is computed from them.
    out.i0 = dataread::ColumnText(plan.i0 >= 0 ? plan.i0 : 0);
    out.i1 = signalText(plan.signal);
    if (plan.kind == dataread::MuPlan::Ready)
        out.muText = dataread::ColumnText(plan.mu);
    // A reference whose currents do not give a finite logarithm everywhere is left out.
    out.reference = referenceFinite;
    if (out.reference)
        out.referenceText = "ln(" + dataread::ColumnText(plan.transmission) + "/" +
                            dataread::ColumnText(plan.reference) + ")";
    // The plan decides the mode here, so the 0 that means "the spectrum's own" does not remain
    // after this call.
    out.modeTF = plan.fluorescence ? 2 : 1;
}

// The plan depends on the spectrum's current mode: PlanMu receives false for mode 1 and true for
// all other values.
Mapping mappingFor(const dataread::ColumnMap &map, const Spectrum &s, double dSpacing = 0) {
    return {map, dataread::PlanMu(map, s.Params.ModeTF != 1), dSpacing};
}

} // namespace

// Passes lines to the header reader until it refuses one. That line is the first data row and is
// still held in `line`, so it goes straight to readRows without being read again.
bool ReadXdi(FileReading &r, Outcome &out) {
    out.format = "File format: XDI";
    Spectrum &s = r.spectrum;
    DataLines lines(r.file);
    std::string_view line;
    if (!lines.next(line) || !dataread::IsXdiFirstLine(line))
        return r.fail(WrongFormat);
    dataread::XdiHeaderReader header;
    // Stays false when the file ends inside its header, which is then refused below.
    bool data = false;
    do {
        if (!header.line(line)) {
            data = true;
            break;
        }
        appendHeaderLine(s, line);
    } while (lines.next(line));
    const dataread::XdiHeader &h = header.header();
    auto names = dataread::XdiColumnNames(h);
    Mapping m = mappingFor(dataread::MapColumns(names), s, h.dSpacing.value_or(0));
    // Tested before the rows are read, because readRows uses the energy column of the map as an
    // index.
    if (!data || !dataread::MapIsCertain(m.map))
        return r.fail(WrongFormat);
    if (!readRows(r, lines, line, 0, m))
        return false;
    makePoints(r, m, out);
    s.Format = XdiFormat;
    return true;
}

// Goes through the file twice: the first pass finds the blocks and their line numbers, the second
// collects the header and reads the rows of the one chosen block.
bool ReadLabelled(FileReading &r, Outcome &out) {
    out.format = "File format: Labelled columns";
    Spectrum &s = r.spectrum;
    dataread::BlockFinder finder;
    {
        DataLines lines(r.file);
        std::string_view line;
        while (lines.next(line))
            finder.line(line);
    }
    const std::vector<dataread::DataBlock> blocks = finder.finish();
    // The spectrum's letter names its block; without one the first that can be read.
    const dataread::DataBlock *block = nullptr;
    // The letter counts all blocks, including those whose columns are uncertain. If 'B' names such
    // a block the reading fails; it does not move on to the next one.
    if (int number = ColumnNumber(s.SeparateColumn)) {
        if (static_cast<size_t>(number) <= blocks.size())
            block = &blocks[static_cast<size_t>(number - 1)];
    } else {
        for (const dataread::DataBlock &b : blocks)
            if (!block && b.certain())
                block = &b;
    }
    // Set before the check below, so that the description names the scan even when its columns
    // cannot be used.
    if (block && block->scan > 0)
        out.format = "File format: SPEC scan " + std::to_string(block->scan);
    if (!block || !block->certain())
        return r.fail(WrongFormat);

    // The first pass ran to the end of the file, and the new DataLines must count lines from the
    // start again to agree with the block's numbers.
    r.file.rewind();
    DataLines lines(r.file);
    std::string_view line;
    while (lines.next(line) && lines.number() < block->firstDataLine)
        if (lines.number() <= finder.fileHeaderLines() || lines.number() >= block->firstLine)
            appendHeaderLine(s, line);
    Mapping m = mappingFor(block->map, s);
    if (!readRows(r, lines, line, block->endLine, m))
        return false;
    makePoints(r, m, out);
    s.Format = LabelledFormat;
    return true;
}

} // namespace orven::reading
