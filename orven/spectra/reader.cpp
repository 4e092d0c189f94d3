#include "spectra/reader.h"

#include "shell/libraries.h"
#include "spectra/currents.h"
#include "spectra/datalines.h"
#include "spectra/edgesearch.h"
#include "spectra/rowtable.h"

#include "dataread/buffered_file.h"
#include "dataread/header_lines.h"
#include "platform/messages.h"
#include "platform/profile.h"

#include <cmath>
#include <span>
#include <string>

namespace orven {

WrongDataAnswer FixedAnswerHost::askWrongData(const std::string &message) {
    m_questions.push_back(message);
    return m_answer;
}

ColumnRange SeparateColumnRange(const UserFormat &format) {
    // The i1 formula of such a format holds "_" and the two letters, length-prefixed.
    return {static_cast<char>(format.I1Formula[2]), static_cast<char>(format.I1Formula[3])};
}

namespace {

constexpr const char *WrongFormat = "Wrong data file format";
constexpr const char *FormulaTrouble = "Cannot calculate formula(s) for this file format";
constexpr const char *TooManyColumns = "Too many columns (>52). I'll skip the rest";
constexpr const char *FeffMarkerKey = "UniqueFEFF xmu.dat word";
constexpr const char *FeffMarkerDefault = "mu0, chi @#";
constexpr size_t FeffMarkerLength = 31;
constexpr int FeffMarkerSearchLines = 500;
constexpr size_t FeffColumns = 6;
constexpr int FirstUserFormatType = 112;
constexpr int UserFormatCount = 50;
/// A user-format file whose unread rest is shorter than this may end with text.
constexpr size_t TrailingTextBytes = 100;
/// HeaderSize is a 16-bit count of bytes.
constexpr size_t MaxHeaderBytes = 32767;
constexpr char FieldSeparator = static_cast<char>(0xFA);

class BusyCursor {
public:
    explicit BusyCursor(ReaderHost &host) : m_host(host) { m_host.setBusy(true); }
    ~BusyCursor() { m_host.setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    ReaderHost &m_host;
};

/// The columns of one row as the formula library takes them: 'A' … 'Z' and 'a' … 'z'.
struct FormulaColumns {
    double upper[26] = {};
    double lower[26] = {};
    explicit FormulaColumns(std::span<const double> values) {
        for (size_t k = 0; k < values.size() && k < MaxColumns; ++k)
            (k < 26 ? upper[k] : lower[k - 26]) = values[k];
    }
};

/// A compiled formula of a user format evaluated on one row's columns.
bool evaluate(const unsigned char *formula, const FormulaColumns &columns, double &result) {
    auto algfunc = Lib()._ALGFUNC;
    if (!algfunc)
        return false;
    uint8_t code = 0;
    long double value =
        algfunc(formula, columns.lower, columns.upper, static_cast<int16_t>(MaxColumns), &code);
    result = static_cast<double>(value);
    return code == 0 && std::isfinite(result);
}

void ensureCurves(Spectrum &s) {
    for (Owned<Curve> *c :
         {&s.EnergyRaw, &s.InitialEnergy, &s.Energy, &s.InitialMu, &s.InitialMuDer, &s.I0, &s.I1})
        if (!*c)
            c->emplace(ZeroCurve());
}

void setPlaceholder(Spectrum &s) {
    s.LastIndex = 1;
    for (Owned<Curve> *c : {&s.EnergyRaw, &s.InitialEnergy, &s.Energy}) {
        (**c)[0] = 1000;
        (**c)[1] = 2000;
    }
    (*s.InitialMu)[0] = 0;
    (*s.InitialMu)[1] = 2;
    // The placeholder has no reference curve, whatever the format promised.
    s.HasReference = false;
    SpectrumParams &p = s.Params;
    p.RangeFirst = 0;
    p.RangeLast = 1;
    p.EMin = 1000;
    p.EMax = 2000;
    p.PreedgeFirst = 0;
    p.PreedgeLast = 1;
    p.BackBegE = 1000;
    p.BackEndE = 2000;
    p.vis_preedge = false;
}

void storePoints(Spectrum &s, const std::vector<MeasuredPoint> &points, bool currents) {
    s.LastIndex = static_cast<int16_t>(points.size() - 1);
    for (size_t i = 0; i < points.size(); ++i) {
        const MeasuredPoint &p = points[i];
        (*s.EnergyRaw)[i] = (*s.InitialEnergy)[i] = (*s.Energy)[i] = p.energy;
        (*s.InitialMu)[i] = p.mu;
        if (currents) {
            (*s.I0)[i] = p.i0;
            (*s.I1)[i] = p.i1;
        }
        if (s.HasReference)
            (*s.RefCurve)[i] = p.reference;
    }
}

// The derivative of the reference curve, smoothed as the spectrum asks.
void referenceDerivative(Spectrum &s) {
    const Curve &e = *s.EnergyRaw;
    const Curve &ref = *s.RefCurve;
    Curve &der = *s.RefCurveDer;
    for (int i = 1; i <= s.LastIndex; ++i) {
        auto k = static_cast<size_t>(i);
        der[k] = (ref[k] - ref[k - 1]) / (e[k] - e[k - 1]);
    }
    der[0] = s.LastIndex >= 1 ? der[1] : 0.0;
    if (s.Params.SmoothRefDer > 0 && Lib().SmoothCurve)
        Lib().SmoothCurve(e.data(), der.data(), s.Params.SmoothRefDer, 0, s.LastIndex);
}

// One reading of one file into its points.
class Reading {
public:
    Reading(const ReadContext &context, Spectrum &s)
        : m_context(context), m_s(s),
          m_file((s.FullPath.empty() ? s.FileName : s.FullPath).c_str()) {}

    bool run(std::vector<MeasuredPoint> &points) {
        if (m_s.FileType == 104)
            return readFeff(points);
        if (m_s.FileType == 102 || m_s.FileType == 107)
            return readColumns(points, m_s.FileType == 107);
        return readUserFormat(points);
    }

private:
    bool fail(const char *text) {
        platform::MessageBox(m_context.host.owner(), text, "Error", platform::Icon::Exclamation);
        return false;
    }
    /// Keeps a row unless its energy was read before; false when the file holds more points
    /// than a curve.
    bool keep(double energy, std::span<const double> values) {
        m_rows.insert(energy, values);
        return m_rows.size() <= static_cast<size_t>(CurveSize) || fail(WrongFormat);
    }
    bool haveRows() { return !m_rows.empty() || fail(WrongFormat); }

    bool readFeff(std::vector<MeasuredPoint> &points);
    bool readColumns(std::vector<MeasuredPoint> &points, bool currents);
    bool readUserFormat(std::vector<MeasuredPoint> &points);
    bool readUserFormatRows(DataLines &lines, const UserFormat &f);
    bool userFormatPoints(const UserFormat &f, char column, std::vector<MeasuredPoint> &points);
    void storeHeader(DataLines &lines, long count);

    const ReadContext &m_context;
    Spectrum &m_s;
    dataread::BufferedFile m_file;
    RowTable m_rows;
    LineNumbers m_numbers; // of the line being read, its room kept from line to line
};

bool Reading::readFeff(std::vector<MeasuredPoint> &points) {
    std::string marker = platform::ReadProfileString(m_context.settingsPath, "FEFF", FeffMarkerKey,
                                                     FeffMarkerDefault)
                             .substr(0, FeffMarkerLength);
    DataLines lines(m_file, BuiltInLineLength);
    std::string_view line;
    bool found = false;
    for (int n = 1; !found && n <= FeffMarkerSearchLines && lines.next(line); ++n)
        found = dataread::Contains(line, marker);
    if (!found)
        return fail(WrongFormat);
    LineNumbers &numbers = m_numbers;
    while (lines.next(line)) {
        ReadLineNumbers(line, FeffColumns, numbers);
        if (numbers.kind == LineNumbers::Blank)
            continue;
        if (numbers.values.size() < FeffColumns || lines.tooLong())
            return fail(WrongFormat);
        if (!keep(numbers.values[0], numbers.values))
            return false;
    }
    if (!haveRows())
        return false;
    // Columns omega, e, k, mu, mu0, chi: the energy and mu are kept.
    for (size_t i = 0; i < m_rows.size(); ++i)
        points.push_back({.energy = m_rows.key(i), .mu = m_rows.values(i)[3]});
    m_s.Format = "FEFFxmu_dat";
    m_s.Description = "File format: FEFF xmu.dat";
    return true;
}

bool Reading::readColumns(std::vector<MeasuredPoint> &points, bool currents) {
    m_s.Description = currents ? "File format: Three-column file: E,i0,i1" : "File format: E,mu";
    DataLines lines(m_file, BuiltInLineLength);
    std::string_view line;
    bool headerSkipped = false;
    LineNumbers &numbers = m_numbers;
    while (lines.next(line)) {
        ReadLineNumbers(line, BuiltInLineLength, numbers);
        if (numbers.kind == LineNumbers::Blank)
            continue;
        if (numbers.kind == LineNumbers::Text) {
            // One title line is allowed, and only before the data.
            if (!m_rows.empty() || headerSkipped)
                return fail(WrongFormat);
            headerSkipped = true;
            continue;
        }
        if (lines.tooLong())
            return fail(WrongFormat);
        // Columns a line lacks read as 0; columns after the used ones are ignored.
        numbers.values.resize(currents ? 3 : 2, 0.0);
        if (!keep(numbers.values[0], numbers.values))
            return false;
    }
    if (!haveRows())
        return false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        std::span<const double> row = m_rows.values(i);
        MeasuredPoint p{.energy = m_rows.key(i)};
        if (currents) {
            p.i0 = row[1];
            p.i1 = row[2];
        } else {
            p.mu = row[1];
        }
        points.push_back(p);
    }
    if (currents && !CheckCurrents(points, m_s.Params.ModeTF, m_context.host))
        return false;
    m_s.Format = currents ? "CurrentsGeneral" : "Edge";
    return true;
}

void Reading::storeHeader(DataLines &lines, long count) {
    std::string_view line;
    for (long n = 0; n < count && lines.next(line); ++n)
        if (m_s.HeaderText.size() + line.size() + 2 <= MaxHeaderBytes)
            m_s.HeaderText.append(line).append("\r\n");
}

bool Reading::readUserFormatRows(DataLines &lines, const UserFormat &f) {
    std::string_view line;
    bool warned = false;
    LineNumbers &numbers = m_numbers;
    while (lines.next(line)) {
        ReadLineNumbers(line, MaxColumns, numbers);
        if (numbers.kind == LineNumbers::Blank)
            continue;
        if (numbers.kind == LineNumbers::Text) {
            // Text near the end of the file ends the rows (a trailer); anywhere else the file
            // is not in this format.
            if (lines.fewerLeftThan(TrailingTextBytes))
                break;
            return fail(WrongFormat);
        }
        if (lines.tooLong())
            return fail(WrongFormat);
        if (numbers.moreTokens && !warned) {
            warned = true;
            platform::MessageBox(m_context.host.owner(), TooManyColumns, "Error",
                                 platform::Icon::Exclamation);
        }
        double energy = 0;
        if (!evaluate(f.EnergyFormula, FormulaColumns(numbers.values), energy))
            return fail(FormulaTrouble);
        if (f.EnergyPower == 3)
            energy *= 1000;
        if (!keep(energy, numbers.values))
            return false;
    }
    return haveRows();
}

bool Reading::userFormatPoints(const UserFormat &f, char column,
                               std::vector<MeasuredPoint> &points) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        std::span<const double> row = m_rows.values(i);
        MeasuredPoint p{.energy = m_rows.key(i)};
        FormulaColumns columns(row);
        bool ok = evaluate(f.I0Formula, columns, p.i0);
        if (column) {
            const double *value = m_rows.column(i, column);
            p.i1 = value ? *value : 0.0;
        } else {
            ok = ok && evaluate(f.I1Formula, columns, p.i1);
        }
        if (m_s.HasReference)
            ok = ok && evaluate(f.RefFormula, columns, p.reference);
        if (!ok)
            return fail(FormulaTrouble);
        points.push_back(p);
    }
    return true;
}

bool Reading::readUserFormat(std::vector<MeasuredPoint> &points) {
    if (m_s.Format.compare(0, 4, "none") == 0) {
        int n = m_s.FileType - (FirstUserFormatType - 1);
        m_s.Format = n >= 1 && n <= UserFormatCount
                         ? platform::ReadProfileString(m_context.formatsPath, "Formats",
                                                       "Format" + std::to_string(n), "none")
                               .substr(0, 255)
                         : "none";
    }
    UserFormat &f = m_context.format;
    auto canRead = Lib()._CANREADUSERFORMAT;
    if (!canRead || !canRead(m_s.Format.c_str(), &f))
        return fail(WrongFormat);
    m_s.Description = "File format: " + m_s.Format.substr(0, m_s.Format.find(FieldSeparator));
    char column = 0;
    if (f.SeparateColumns) {
        ColumnRange range = SeparateColumnRange(f);
        int number = ColumnNumber(m_s.SeparateColumn);
        if (number < ColumnNumber(range.first) || number > ColumnNumber(range.last))
            m_s.SeparateColumn = range.first;
        column = m_s.SeparateColumn;
        m_s.Description += ", column " + std::to_string(ColumnNumber(column));
    }
    m_s.HasReference = f.RefFormula[0] > 0;

    long headerLines = dataread::CountHeaderLines(m_file, f);
    m_file.rewind();
    DataLines lines(m_file, UserLineLength);
    storeHeader(lines, headerLines);
    if (!readUserFormatRows(lines, f) || !userFormatPoints(f, column, points))
        return false;
    if (m_s.HasReference) {
        m_s.RefCurve.emplace(ZeroCurve());
        m_s.RefCurveDer.emplace(ZeroCurve());
    }
    return CheckCurrents(points, m_s.Params.ModeTF, m_context.host);
}

} // namespace

void ReadSpectrum(const ReadContext &context, Spectrum &s) {
    BusyCursor busy(context.host);
    s.HeaderText.clear();
    s.HasReference = false;
    ensureCurves(s);
    std::vector<MeasuredPoint> points;
    bool read = Reading(context, s).run(points);
    if (read && points.empty()) {
        platform::MessageBox(context.host.owner(), WrongFormat, "Error",
                             platform::Icon::Exclamation);
        read = false;
    }
    if (!read) {
        setPlaceholder(s);
        return;
    }
    bool currents = s.FileType != 104 && s.FileType != 102;
    storePoints(s, points, currents);
    if (s.HasReference)
        referenceDerivative(s);
    FinishReading(s);
}

} // namespace orven
