/*
 * Turns a data file into the curves of a spectrum. ReadSpectrum picks a reading function by
 * FileType; that function collects rows through FileReading and leaves points, column names and
 * the origin of mu in an Outcome. The points are then converted to eV, checked and copied into the
 * curves, and only after that are the closing steps run. A failure at any stage ends in a
 * two-point placeholder, so the spectrum has usable curves either way.
 */
#include "spectra/reader.h"

#include "shell/libraries.h"
#include "spectra/edgesearch.h"
#include "spectra/pointcheck.h"
#include "spectra/reader_parts.h"

#include "dataread/energy_scale.h"
#include "dataread/header_lines.h"
#include "platform/messages.h"
#include "platform/profile.h"

#include <string>
#include <string_view>

namespace orven {

WrongDataAnswer FixedAnswerHost::askWrongData(const std::string &message) {
    m_questions.push_back(message);
    return m_answer;
}

// Index 0 is the length and index 1 the underscore, so the letters sit at 2 and 3.
ColumnRange SeparateColumnRange(const UserFormat &format) {
    // The i1 formula of such a format holds "_" and the two letters, length-prefixed.
    return {static_cast<char>(format.I1Formula[2]), static_cast<char>(format.I1Formula[3])};
}

// These names must agree with what the reading functions store in Format; ReadColumns, for one,
// leaves "Edge" or "CurrentsGeneral".
int16_t BuiltInTypeOfFormat(std::string_view format) {
    if (format == "Edge" || format == "mu")
        return EnergyMuType;
    if (format == "FEFFxmu_dat")
        return FeffXmuType;
    if (format == "CurrentsGeneral")
        return CurrentsType;
    if (format == XdiFormat)
        return XdiType;
    if (format == LabelledFormat)
        return LabelledType;
    if (format == AthenaFormat)
        return AthenaType;
    return 0;
}

namespace reading {

// The full path wins, and the bare file name serves when it is empty. Context and spectrum are
// held by reference and must outlive this object.
FileReading::FileReading(const ReadContext &context, Spectrum &s)
    : context(context), spectrum(s), file((s.FullPath.empty() ? s.FileName : s.FullPath).c_str()) {}

// Returns false so that a caller can show the message and give up in one return statement.
bool FileReading::fail(const std::string &text) {
    platform::MessageBox(context.host.owner(), text, "Error", platform::Icon::Exclamation);
    return false;
}

// The count is tested after the insertion, so exactly CurveSize rows pass and the next one fails.
// storePoints relies on this limit, since it indexes the curves without a check of its own.
bool FileReading::keep(double energy, std::span<const double> values) {
    rows.insert(energy, values);
    return rows.size() <= static_cast<size_t>(CurveSize) ||
           fail(std::string(WrongFormat) + " (more than " + std::to_string(CurveSize) + " rows)");
}

bool FileReading::haveRows() {
    return !rows.empty() || fail(WrongFormat);
}

// "Col2" and "ln(a/b)" stay as they are, the latter because its slash is at depth 1; "a+b" becomes
// "(a+b)", and so does "(a)*(b)" gain an outer pair, its star being at depth 0.
std::string Operand(const std::string &text) {
    // An operator outside parentheses would bind to its neighbours.
    int depth = 0;
    bool plain = !text.empty();
    for (char c : text) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth == 0 && std::string_view("+-*/^ ,").find(c) != std::string_view::npos)
            plain = false;
    }
    return plain ? text : "(" + text + ")";
}

} // namespace reading

namespace {

using namespace reading;

constexpr const char *FeffMarkerKey = "UniqueFEFF xmu.dat word";
constexpr const char *FeffMarkerDefault = "mu0, chi @#";
constexpr size_t FeffMarkerLength = 31;
constexpr int FeffMarkerSearchLines = 500;
constexpr size_t FeffColumns = 6;
constexpr double KeVInEV = 1000;

// Switching off in the destructor covers each way out of ReadSpectrum, the early return included.
// Copying is barred because a copy's end would switch the cursor off too soon.
class BusyCursor {
public:
    explicit BusyCursor(ReaderHost &host) : m_host(host) { m_host.setBusy(true); }
    ~BusyCursor() { m_host.setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    ReaderHost &m_host;
};

// Curves that exist keep their contents, so values past LastIndex may stem from an earlier
// reading. The reference curves are not among these; ReadSpectrum creates them when needed.
void ensureCurves(Spectrum &s) {
    for (Owned<Curve> *c :
         {&s.EnergyRaw, &s.InitialEnergy, &s.Energy, &s.InitialMu, &s.InitialMuDer, &s.I0, &s.I1})
        if (!*c)
            c->emplace(ZeroCurve());
}

void setPlaceholder(Spectrum &s) {
    s.ReadFailed = true;
    s.LastIndex = 1;
    for (Owned<Curve> *c : {&s.EnergyRaw, &s.InitialEnergy, &s.Energy}) {
        (**c)[0] = 1000;
        (**c)[1] = 2000;
    }
    (*s.InitialMu)[0] = 0;
    (*s.InitialMu)[1] = 2;
    // The placeholder has no reference curve nor currents, whatever the format promised.
    s.HasReference = false;
    s.HasCurrents = false;
    // The index ranges are reset along with the energies, since older ones could point past the
    // new LastIndex of 1.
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

// Needs at least one point, and HasCurrents and HasReference must be set beforehand because they
// decide which curves are filled. Three points give LastIndex 2.
void storePoints(Spectrum &s, const std::vector<MeasuredPoint> &points) {
    s.LastIndex = static_cast<int16_t>(points.size() - 1);
    for (size_t i = 0; i < points.size(); ++i) {
        const MeasuredPoint &p = points[i];
        (*s.EnergyRaw)[i] = (*s.InitialEnergy)[i] = (*s.Energy)[i] = p.energy;
        (*s.InitialMu)[i] = p.mu;
        if (s.HasCurrents) {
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
        // Each slope looks back to the previous point, so neighbouring energies must differ.
        // Energies 100 and 102 with references 1 and 2 give 0.5.
        der[k] = (ref[k] - ref[k - 1]) / (e[k] - e[k - 1]);
    }
    // The first point has no predecessor and borrows the slope of the second; a single point gets
    // 0.
    der[0] = s.LastIndex >= 1 ? der[1] : 0.0;
    if (s.Params.SmoothRefDer > 0 && Lib().SmoothCurve)
        Lib().SmoothCurve(e.data(), der.data(), s.Params.SmoothRefDer, 0, s.LastIndex);
}

// Energies in keV, whatever the type, become eV.
void convertKeV(Outcome &out) {
    // The points are in ascending energies.
    const auto &points = out.points;
    if (!dataread::AscendingEnergiesInKeV(points.size(),
                                          [&points](size_t i) { return points[i].energy; }))
        return;
    for (MeasuredPoint &p : out.points)
        p.energy *= KeVInEV;
    // An energy of 7.112 has become 7112, and "Col1" is described as "1000*Col1 (keV)".
    out.energy = "1000*" + Operand(out.energy) + " (keV)";
}

// "File format: …; energy = …, mu = …": the columns the reading used.
std::string describe(const Outcome &out, int16_t modeTF) {
    // For currents in Col2 and Col3, mode 1 gives "ln(Col2/Col3)" and another mode "Col3/Col2".
    std::string mu;
    if (out.mu == MuFrom::File)
        mu = out.muText;
    else if (modeTF == 1)
        mu = "ln(" + Operand(out.i0) + "/" + Operand(out.i1) + ")";
    else
        mu = Operand(out.i1) + "/" + Operand(out.i0);
    std::string text = out.format + "; energy = " + out.energy + ", mu = " + mu;
    if (out.reference)
        text += ", reference = " + out.referenceText;
    return text;
}

bool readByType(FileReading &r, Outcome &out) {
    switch (r.spectrum.FileType) {
    case FeffXmuType:
        return ReadFeff(r, out);
    case EnergyMuType:
    case CurrentsType:
        return ReadColumns(r, out, r.spectrum.FileType == CurrentsType);
    case XdiType:
        return ReadXdi(r, out);
    case LabelledType:
        return ReadLabelled(r, out);
    case AthenaType:
        return ReadAthena(r, out);
    // Types not named above go to the user formats, with no range test here.
    default:
        return ReadUserFormat(r, out);
    }
}

} // namespace

namespace reading {

bool ReadFeff(FileReading &r, Outcome &out) {
    out.format = "File format: FEFF xmu.dat";
    std::string marker = platform::ReadProfileString(r.context.settingsPath, "FEFF", FeffMarkerKey,
                                                     FeffMarkerDefault)
                             .substr(0, FeffMarkerLength);
    DataLines lines(r.file);
    std::string_view line;
    bool found = false;
    // `!found` comes first so that no line is fetched after the marker's own; the data loop below
    // then starts on the line right after it.
    for (int n = 1; !found && n <= FeffMarkerSearchLines && lines.next(line); ++n)
        found = dataread::Contains(line, marker);
    if (!found)
        return r.fail(WrongFormat);
    while (lines.next(line)) {
        ReadLineNumbers(line, FeffColumns, r.numbers);
        if (r.numbers.kind == LineNumbers::Blank)
            continue;
        // One non-blank line with fewer than six numbers refuses the whole file.
        if (r.numbers.values.size() < FeffColumns)
            return r.fail(WrongFormat);
        if (!r.keep(r.numbers.values[0], r.numbers.values))
            return false;
    }
    if (!r.haveRows())
        return false;
    // Columns omega, e, k, mu, mu0, chi: the energy and mu are kept.
    for (size_t i = 0; i < r.rows.size(); ++i)
        out.points.push_back({.energy = r.rows.key(i), .mu = r.rows.values(i)[3]});
    r.spectrum.Format = "FEFFxmu_dat";
    out.energy = "Col1";
    out.muText = "Col4";
    return true;
}

bool ReadColumns(FileReading &r, Outcome &out, bool currents) {
    out.format = currents ? "File format: Three-column file: E,i0,i1" : "File format: E,mu";
    DataLines lines(r.file);
    std::string_view line;
    while (lines.next(line)) {
        // The largest size_t means no limit on the columns taken from a line.
        ReadLineNumbers(line, static_cast<size_t>(-1), r.numbers);
        if (r.numbers.kind == LineNumbers::Blank)
            continue;
        if (r.numbers.kind == LineNumbers::Text) {
            // Comment lines, as many as there are, may come before the data; text after them
            // is not of this type.
            if (!r.rows.empty())
                return r.fail(WrongFormat);
            continue;
        }
        // Columns a line lacks read as 0; columns after the used ones are ignored.
        r.numbers.values.resize(currents ? 3 : 2, 0.0);
        if (!r.keep(r.numbers.values[0], r.numbers.values))
            return false;
    }
    if (!r.haveRows())
        return false;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        std::span<const double> row = r.rows.values(i);
        MeasuredPoint p{.energy = r.rows.key(i)};
        if (currents) {
            p.i0 = row[1];
            p.i1 = row[2];
        } else {
            p.mu = row[1];
        }
        out.points.push_back(p);
    }
    r.spectrum.Format = currents ? "CurrentsGeneral" : "Edge";
    out.energy = "Col1";
    // MuFrom::Currents makes ReadSpectrum call CheckCurrents, and `currents` later lets
    // storePoints fill I0 and I1.
    if (currents) {
        out.mu = MuFrom::Currents;
        out.currents = true;
        out.i0 = "Col2";
        out.i1 = "Col3";
    } else {
        out.muText = "Col2";
    }
    return true;
}

} // namespace reading

void ReadSpectrum(const ReadContext &context, Spectrum &s) {
    BusyCursor busy(context.host);
    s.HeaderText.clear();
    s.HasReference = false;
    s.HasCurrents = false;
    s.ReadFailed = false;
    ensureCurves(s);
    Outcome out;
    bool read = false;
    {
        // The block ends the FileReading before the checks, which may wait for an answer; `out`
        // carries what they need.
        FileReading reading(context, s);
        read = readByType(reading, out);
    }
    // A failed reading keeps this short description; a successful one replaces it with the columns
    // used.
    s.Description = out.format;
    if (read && !out.points.empty()) {
        convertKeV(out);
        // Only the split between mode 1 and the others counts: a file mode of 2 leaves a ModeTF of
        // 3 alone, while 1 replaces it. This must come before CheckCurrents and describe, which
        // take the mode.
        if (out.modeTF != 0 && (out.modeTF == 1) != (s.Params.ModeTF == 1))
            s.Params.ModeTF = out.modeTF;
        if (out.mu == MuFrom::Currents)
            read = CheckCurrents(out.points, s.Params.ModeTF, context.host);
    }
    // No point at all, also when the check of the currents removed the last.
    if (read && out.points.empty()) {
        platform::MessageBox(context.host.owner(), WrongFormat, "Error",
                             platform::Icon::Exclamation);
        read = false;
    }
    // The short circuit skips the check, and any message of its own, once something has failed.
    read = read && CheckPoints(out.points, context.host.owner());
    if (!read) {
        setPlaceholder(s);
        return;
    }
    s.Description = describe(out, s.Params.ModeTF);
    // The flags are set only now, after the last check, and before storePoints, which depends on
    // them.
    s.HasCurrents = out.currents;
    s.HasReference = out.reference;
    if (s.HasReference) {
        s.RefCurve.emplace(ZeroCurve());
        s.RefCurveDer.emplace(ZeroCurve());
    }
    storePoints(s, out.points);
    // Must follow storePoints, whose energies, reference values and LastIndex it uses.
    if (s.HasReference)
        referenceDerivative(s);
    FinishReading(s);
}

} // namespace orven
