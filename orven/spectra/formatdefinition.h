// A user format defined from a data file that no format recognises: a preview of the file's
// first rows with the labels of its columns, the format made of the columns the user picks (the
// energy and its unit, the signal, a reference), and its place in formats.ini, so that the file
// is read with it and the next file of the same layout is recognised by it.
#pragma once

#include "spectra/formatfields.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orven {

/// The first lines of a data file and what names its columns.
struct DataFilePreview {
    /// The file's first lines (at most 256: as far as the header of a user format may reach).
    std::vector<std::string> lines;
    int firstDataLine = 0;                 ///< 1-based: the first line of numbers
    std::vector<std::string> headerLines;  ///< the lines before it
    std::vector<std::vector<double>> rows; ///< the first data rows (at most 52 values each)
    size_t columns = 0;                    ///< the values of the first data line, at most 52
    std::string labelLine;                 ///< the header line that names the columns, or ""
    std::vector<std::string> labels;       ///< per column: its label, or "Col<n>" without one
    bool labelled = false;                 ///< the labels come from the label line
    /// The columns (0-based) the labels name, −1 for none; the energy in keV.
    int energy = -1, i0 = -1, transmission = -1, fluorescence = -1, mu = -1, reference = -1;
    bool keV = false;
};

/// The preview of the file at `path` with at most `rowCount` data rows; nothing when the file
/// cannot be read or holds no line of at least two numbers.
std::optional<DataFilePreview> PreviewDataFile(const std::string &path, size_t rowCount = 20);

/// What a spectrum of the format is made of.
enum class Signal {
    Transmission, ///< mu = ln(i0/i1)
    Fluorescence, ///< mu = f/i0
    Mu            ///< mu itself
};

/// The columns the user picks, 0-based.
struct ColumnChoice {
    std::string name; ///< the format's name
    int energy = 0;
    bool keV = false;
    Signal signal = Signal::Transmission;
    int i0 = 1;         ///< the incident current (transmission and fluorescence)
    int signal1 = 2;    ///< the transmitted current, the fluorescence or mu
    int reference = -1; ///< the current behind the reference foil, −1 for none
    bool operator==(const ColumnChoice &) const = default;
};

/// The choice the labels suggest, named after the file (`fileName` without its extension).
ColumnChoice SuggestedChoice(const DataFilePreview &preview, const std::string &fileName);

/// The user format of a choice and the mode (ModeTF) its spectra are read in: ln(i0/i1) in
/// transmission, f/i0 and mu (as mu over an i0 of 1) in fluorescence. The reference curve is
/// ln(i1/ref) in transmission and the column itself otherwise. The header reaches to the line
/// that names the columns (or the last header line) when its text occurs in no later line, else
/// it is the count of header lines; that text is also the format's unique word, by which the
/// next file of the layout is recognised.
struct DefinedFormat {
    FormatFields fields;
    int16_t modeTF = 1;
};
DefinedFormat DefineFormat(const DataFilePreview &preview, const ColumnChoice &choice);

/// The curves a choice gives, as the dialog shows them: "E = Col1 eV,  mu = ln(Col2/Col3)".
std::string ChoiceSummary(const ColumnChoice &choice);

/// Where a format went in formats.ini: its file type (111 + its position), or 0 with the
/// messages that say why it was not stored.
struct StoredFormat {
    int16_t type = 0;
    std::vector<FormatMessage> messages;
};

/// Checks the fields as the formats dialog does and stores the format at the first free
/// position of [Formats] (the position of the same format when it is there already).
StoredFormat StoreUserFormat(const std::string &formatsPath, const FormatFields &fields);

} // namespace orven
