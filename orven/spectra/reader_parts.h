// What the readers of the file types share: the file being read with the rows kept from it, and
// what a reading gives back for the common end of every reading.
#pragma once

#include "spectra/currents.h"
#include "spectra/datalines.h"
#include "spectra/reader.h"
#include "spectra/rowtable.h"

#include "dataread/buffered_file.h"

#include <span>
#include <string>
#include <vector>

namespace orven::reading {

constexpr const char *WrongFormat = "Wrong data file format";
/// A file whose unread rest is shorter than this may end with text after its rows.
constexpr size_t TrailingTextBytes = 100;

/// Where mu comes from.
enum class MuFrom {
    Currents, ///< i0 and i1 of the points, by the spectrum's mode, after their check
    File      ///< the points' mu as read
};

/// What the reading of one file gives.
struct Outcome {
    std::vector<MeasuredPoint> points; ///< in ascending energies
    MuFrom mu = MuFrom::File;
    bool currents = false;  ///< the points' i0 and i1 are currents of the file
    bool reference = false; ///< the points' reference values make a reference curve
    /// The description: "File format: …", then the columns used.
    std::string format;
    std::string energy;        ///< what gives the energy, "Col1"
    std::string i0, i1;        ///< what gives the currents (MuFrom::Currents)
    std::string muText;        ///< what gives mu (MuFrom::File): "Col2"
    std::string referenceText; ///< what gives the reference curve
    int16_t modeTF = 0;        ///< the mode the file's data are measured in; 0: the spectrum's own
};

/// One reading of one file.
class FileReading {
public:
    FileReading(const ReadContext &context, Spectrum &s);

    /// Shows `text` ("Error", exclamation icon) and returns false.
    bool fail(const std::string &text);
    /// Keeps a row unless its energy was read before; false (after the message) when the file
    /// holds more points than a curve.
    bool keep(double energy, std::span<const double> values);
    /// False (after the message) when no row was kept.
    bool haveRows();

    const ReadContext &context;
    Spectrum &spectrum;
    dataread::BufferedFile file;
    RowTable rows;
    LineNumbers numbers; ///< of the line being read, its room kept from line to line
};

bool ReadFeff(FileReading &r, Outcome &out);
/// E,mu, or E,i0,i1 with `currents`.
bool ReadColumns(FileReading &r, Outcome &out, bool currents);
bool ReadUserFormat(FileReading &r, Outcome &out);
bool ReadXdi(FileReading &r, Outcome &out);
bool ReadLabelled(FileReading &r, Outcome &out);
bool ReadAthena(FileReading &r, Outcome &out);

/// The text as a part of a longer formula: in parentheses unless it is one name or number.
std::string Operand(const std::string &text);

} // namespace orven::reading
