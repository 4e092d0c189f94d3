// Reading a file by a user format of formats.ini.
#include "shell/libraries.h"
#include "spectra/reader_parts.h"

#include "dataread/header_lines.h"
#include "platform/messages.h"
#include "platform/profile.h"

#include <cmath>
#include <cstring>
#include <span>
#include <string>

namespace orven::reading {
namespace {

constexpr const char *FormulaTrouble = "Cannot calculate formula(s) for this file format";
constexpr const char *TooManyColumns = "Too many columns (>52). I'll skip the rest";
// Numbered keys "Format1" to "Format50" are looked up in the [Formats] section.
constexpr int UserFormatCount = 50;
/// HeaderSize is a 16-bit count of bytes.
constexpr size_t MaxHeaderBytes = 32767;
// Ends the name at the start of a format string. The cast is needed because 0xFA does not fit a
// char that is signed.
constexpr char FieldSeparator = static_cast<char>(0xFA);

/// The columns of one row as the formula library takes them: 'A' … 'Z' and 'a' … 'z'.
struct FormulaColumns {
    // Columns that a row lacks stay 0 and enter the formulas as such.
    double upper[26] = {};
    double lower[26] = {};
    // Value 0 goes to 'A', value 25 to 'Z' and value 26 to 'a'; values past MaxColumns are
    // dropped.
    explicit FormulaColumns(std::span<const double> values) {
        for (size_t k = 0; k < values.size() && k < MaxColumns; ++k)
            (k < 26 ? upper[k] : lower[k - 26]) = values[k];
    }
};

/// A compiled formula of a user format evaluated on one row's columns.
bool evaluate(const unsigned char *formula, const FormulaColumns &columns, double &result) {
    // Null when the formula library does not offer the function; the callers then report it as
    // formula trouble.
    auto algfunc = Lib()._ALGFUNC;
    if (!algfunc)
        return false;
    uint8_t code = 0;
    long double value =
        algfunc(formula, columns.lower, columns.upper, static_cast<int16_t>(MaxColumns), &code);
    // The finite test follows the narrowing, because a long double beyond the range of double must
    // be refused too.
    result = static_cast<double>(value);
    return code == 0 && std::isfinite(result);
}

// A field filled to its last byte has no terminating zero, so the length is bounded by the array
// size.
template <size_t N> std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string rowTooLong(long line) {
    return std::string(WrongFormat) + ":\nthe columns of line " + std::to_string(line) +
           " run past character " + std::to_string(UserLineLength);
}

// One reading by a user format. run() settles the format and the description, then lets
// storeHeader, readRows and makePoints work in that order on the same FileReading and Outcome.
class UserFormatReading {
public:
    UserFormatReading(FileReading &r, Outcome &out) : m_r(r), m_out(out) {}
    bool run();

private:
    bool readRows(DataLines &lines, const UserFormat &f);
    bool makePoints(const UserFormat &f, char column);
    void storeHeader(DataLines &lines, long count);

    FileReading &m_r;
    Outcome &m_out;
};

// Also moves `lines` past the header, so that readRows starts at the data. Pieces that no longer
// fit into the header text are still consumed.
void UserFormatReading::storeHeader(DataLines &lines, long count) {
    std::string &header = m_r.spectrum.HeaderText;
    std::string_view line;
    // The header is counted in the pieces one read takes, as the type recognition counts it.
    for (long n = 0; n < count && lines.nextPiece(line); ++n)
        if (header.size() + line.size() + 2 <= MaxHeaderBytes)
            header.append(line).append("\r\n");
}

// Only the energy formula is evaluated here, as it gives the key of the row. The raw columns are
// kept, and makePoints evaluates the other formulas once the rows are in order.
bool UserFormatReading::readRows(DataLines &lines, const UserFormat &f) {
    std::string_view line;
    bool warned = false;
    LineNumbers &numbers = m_r.numbers;
    while (lines.next(line)) {
        ReadLineNumbers(line, MaxColumns, numbers);
        if (numbers.kind == LineNumbers::Blank)
            continue;
        if (numbers.kind == LineNumbers::Text) {
            // Text near the end of the file ends the rows (a trailer); anywhere else the file
            // is not in this format.
            if (lines.fewerLeftThan(TrailingTextBytes))
                break;
            return m_r.fail(WrongFormat);
        }
        // A format holds the columns of a line's first 1023 characters.
        if (numbers.end > UserLineLength)
            return m_r.fail(rowTooLong(lines.number()));
        // The message is shown once per file, not for each long line; the reading goes on with the
        // first 52 columns.
        if (numbers.moreTokens && !warned) {
            warned = true;
            platform::MessageBox(m_r.context.host.owner(), TooManyColumns, "Error",
                                 platform::Icon::Exclamation);
        }
        double energy = 0;
        if (!evaluate(f.EnergyFormula, FormulaColumns(numbers.values), energy))
            return m_r.fail(FormulaTrouble);
        // A power of 3 marks a formula that gives keV: 7.112 becomes 7112 eV.
        if (f.EnergyPower == 3)
            energy *= 1000;
        if (!m_r.keep(energy, numbers.values))
            return false;
    }
    return m_r.haveRows();
}

// Turns the sorted rows into points. With a separate column, i1 is taken directly from that column
// and I1Formula is not evaluated; `column` is 0 otherwise.
bool UserFormatReading::makePoints(const UserFormat &f, char column) {
    const RowTable &rows = m_r.rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::span<const double> row = rows.values(i);
        MeasuredPoint p{.energy = rows.key(i)};
        FormulaColumns columns(row);
        bool ok = evaluate(f.I0Formula, columns, p.i0);
        if (column) {
            const double *value = rows.column(i, column);
            // A row too short to have the chosen column gives i1 = 0 and does not end the reading.
            p.i1 = value ? *value : 0.0;
        } else {
            ok = ok && evaluate(f.I1Formula, columns, p.i1);
        }
        if (m_out.reference)
            ok = ok && evaluate(f.RefFormula, columns, p.reference);
        // One failed formula on one row refuses the whole file.
        if (!ok)
            return m_r.fail(FormulaTrouble);
        m_out.points.push_back(p);
    }
    return true;
}

bool UserFormatReading::run() {
    Spectrum &s = m_r.spectrum;
    // Without a format of its own the spectrum takes one by its file type: FirstUserFormatType
    // gives n = 1. Numbers outside 1 to 50 leave "none".
    if (s.Format.compare(0, 4, "none") == 0) {
        int n = s.FileType - (FirstUserFormatType - 1);
        s.Format = n >= 1 && n <= UserFormatCount
                       ? platform::ReadProfileString(m_r.context.formatsPath, "Formats",
                                                     "Format" + std::to_string(n), "none")
                             .substr(0, 255)
                       : "none";
    }
    // A reference into the shared context, so the format stays there after this reading.
    UserFormat &f = m_r.context.format;
    auto canRead = Lib()._CANREADUSERFORMAT;
    if (!canRead || !canRead(s.Format.c_str(), &f))
        return m_r.fail(WrongFormat);
    m_out.format = "File format: " + s.Format.substr(0, s.Format.find(FieldSeparator));
    char column = 0;
    if (f.SeparateColumns) {
        ColumnRange range = SeparateColumnRange(f);
        int number = ColumnNumber(s.SeparateColumn);
        // A letter outside the format's range, or no letter, is replaced by the first of the
        // range, and the spectrum keeps the change: with C to F, 'H' becomes 'C'.
        if (number < ColumnNumber(range.first) || number > ColumnNumber(range.last))
            s.SeparateColumn = range.first;
        column = s.SeparateColumn;
        m_out.format += ", column " + std::to_string(ColumnNumber(column));
    }
    // A zero first byte means that there is no reference formula; makePoints relies on this flag
    // to skip it.
    m_out.reference = f.RefFormula[0] > 0;
    m_out.mu = MuFrom::Currents;
    m_out.currents = true;
    // Operand puts a compound text in parentheses, so that "A+B" reads "1000*(A+B)" and the factor
    // covers the whole sum.
    m_out.energy = f.EnergyPower == 3 ? "1000*" + Operand(text(f.EnergyText)) : text(f.EnergyText);
    m_out.i0 = text(f.I0Text);
    m_out.i1 = column ? "Col" + std::to_string(ColumnNumber(column)) : text(f.I1Text);
    m_out.referenceText = text(f.RefText);

    // Counting reads from the file, so it comes before the rewind, and the DataLines are made only
    // after it.
    long headerLines = dataread::CountHeaderLines(m_r.file, f);
    m_r.file.rewind();
    DataLines lines(m_r.file);
    storeHeader(lines, headerLines);
    return readRows(lines, f) && makePoints(f, column);
}

} // namespace

bool ReadUserFormat(FileReading &r, Outcome &out) {
    return UserFormatReading(r, out).run();
}

} // namespace orven::reading
