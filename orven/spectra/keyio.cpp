/*
 * Turns the text values of one profile section into typed spectrum parameters and back.
 * ReadSpectrumKeys drives the reading: it walks the two key tables, then takes the single keys
 * through KeyReader, which fetches raw text from the profile, parses it and falls back on a
 * default. Some keys decide how later ones are read, so the order of its calls matters.
 * Out-of-range values can be collected in a RangeReport that the caller supplies. Writing passes
 * through KeyWriter::text, where a refusal by the profile is remembered.
 */
#include "spectra/keyio.h"

#include "processing/grid.h"
#include "spectra/formula.h"
#include "spectra/numbers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace orven {

// StyleKeyOf indexes this table by the enumerator's number, so the rows must stand in the order of
// Style, without gaps; a row out of place would give a curve another curve's key and colour.
const StyleKey StyleKeys[StyleCount] = {
    {Style::I0, "line_i0", "200,0,0;0;1"},
    {Style::I1, "line_i1", "0,0,255;0;1"},
    {Style::Mu, "line_mu", "255,0,0;0;1"},
    {Style::Preedge, "line_preedge", "0,255,255;0;1"},
    {Style::MuDer, "line_muDer", "255,127,0;0;1"},
    {Style::MuDer2, "line_muDer2", "255,200,0;0;1"},
    {Style::Ref, "line_ref", "255,255,255;0;1"},
    {Style::DerRef, "line_derref", "0,150,0;0;1"},
    {Style::MuConvOfDeconv, "line_muConvOfDeconv", "150,0,0;0;1"},
    {Style::Corr, "line_corr", "150,0,220;0;1"},
    {Style::Base, "line_base", "255,255,0;0;1"},
    {Style::Fit, "line_fit", "0,0,255;0;1"},
    {Style::FitDer, "line_fitder", "0,127,255;0;1"},
    {Style::FitDer2, "line_fitder2", "0,200,255;0;1"},
    {Style::PCA, "line_PCA", "0,157,255;0;1"},
};

const StyleKey &StyleKeyOf(Style s) {
    return StyleKeys[static_cast<int>(s)];
}

const VisibilityKey VisibilityKeys[11] = {
    {"vis_i0", &SpectrumParams::vis_i0, false},
    {"vis_i1", &SpectrumParams::vis_i1, false},
    {"vis_mu", &SpectrumParams::vis_mu, true},
    {"vis_preedge", &SpectrumParams::vis_preedge, false},
    {"vis_preedge_subtr", &SpectrumParams::vis_preedge_subtr, true},
    {"vis_muDer", &SpectrumParams::vis_muDer, false},
    {"vis_muDer2", &SpectrumParams::vis_muDer2, false},
    {"vis_ref", &SpectrumParams::vis_ref, false},
    {"vis_derref", &SpectrumParams::vis_derref, false},
    {"vis_corr", &SpectrumParams::vis_corr, true},
    {"vis_baseline_subtr", &SpectrumParams::vis_baseline_subtr, false},
};

// The same cuts apply to a stored text and to the fallback. A buffer of 13 keeps 12 characters,
// and a buffer of 0 keeps the whole text up to the NUL.
std::string KeyReader::text(std::string_view key, std::string_view fallback, size_t buffer) const {
    std::string v = m_profile.text(m_section, key, fallback);
    // The program's texts end at a NUL byte, as a profile read into a buffer does.
    v.resize(std::min(v.find('\0'), v.size()));
    if (buffer > 0 && v.size() > buffer - 1)
        v.resize(buffer - 1);
    return v;
}

namespace {

// The value of the text's leading digits, with its sign; 0 when it has none. Texts beyond the
// range of long long read as its ends, which no key's range reaches.
long long leadingInteger(const std::string &text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

void RangeReport::note(std::string_view section, std::string_view key, std::string_view value) {
    std::string entry;
    entry.append("[").append(section).append("] ").append(key).append("=").append(value);
    m_entries.push_back(std::move(entry));
}

// Lists the first ten entries and counts the others: 12 entries give ten of them followed by " and
// 2 more".
std::string RangeReport::text(const std::string &file) const {
    constexpr size_t Shown = 10;
    std::string text = file + ": values out of range were replaced by their defaults: ";
    for (size_t i = 0; i < m_entries.size() && i < Shown; ++i)
        text += (i > 0 ? ", " : "") + m_entries[i];
    if (m_entries.size() > Shown)
        text += " and " + std::to_string(m_entries.size() - Shown) + " more";
    return text;
}

// Quotes the text as stored instead of the parsed number, so the message shows what the file
// holds. Without a report the replacement happens silently.
void KeyReader::outOfRange(std::string_view key) const {
    if (m_report)
        m_report->note(m_section, key, m_profile.text(m_section, key, ""));
}

// The fallback serves a missing key alone. A value that is present but has no leading digits reads
// as 0 and so as false: "true" and "10" are false, "1 yes" is true.
bool KeyReader::boolean(std::string_view key, bool fallback) const {
    auto v = m_profile.value(m_section, key);
    return v ? leadingInteger(*v) == 1 : fallback;
}

int KeyReader::integer(std::string_view key, int fallback, int low, int high) const {
    auto v = m_profile.value(m_section, key);
    if (!v)
        return fallback;
    // The comparison is made in long long, before narrowing: 70000 is refused for a 16-bit field
    // instead of wrapping to 4464.
    const long long value = leadingInteger(*v);
    if (value < low || value > high) {
        outOfRange(key);
        return fallback;
    }
    return static_cast<int>(value);
}

// The missing text goes through the same parser as a stored one, so a key can have one result when
// absent and another when unreadable. "12x" yields bad without a note; "40000" yields bad and is
// noted, as it is an integer that does not fit.
int16_t KeyReader::integerText(std::string_view key, std::string_view missing, int16_t bad,
                               size_t buffer) const {
    auto v = ParseInteger(text(key, missing, buffer));
    if (!v)
        return bad;
    if (*v < INT16_MIN || *v > INT16_MAX) {
        outOfRange(key);
        return bad;
    }
    return static_cast<int16_t>(*v);
}

// The text is cut before it is parsed: with the default buffer, "1.23456789012345" reads as
// 1.2345678901. No range is checked here, so a caller that needs one tests the result itself.
double KeyReader::real(std::string_view key, std::string_view missing, double bad,
                       size_t buffer) const {
    auto v = ParseReal(text(key, missing, buffer));
    return v ? *v : bad;
}

LineSpec KeyReader::line(std::string_view key, std::string_view fallback) const {
    return ParseLineSpec(text(key, fallback, 30));
}

namespace {

std::string_view trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string lowerCase(std::string_view s) {
    std::string lower(s);
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

// The name is trimmed and lowered before the lookup, so it can match only map keys held in that
// form. Both results are references into this object and end with it; m_empty gives an unknown
// section something to refer to.
const platform::Profile &ProfileSections::operator[](std::string_view name) const {
    auto it = m_sections.find(lowerCase(trimmed(name)));
    return it == m_sections.end() ? m_empty : it->second;
}

bool ProfileSections::contains(std::string_view name) const {
    return m_sections.count(lowerCase(trimmed(name))) > 0;
}

// The other write methods all end here, so one flag covers the whole section. A later success does
// not reset it, and writing can go on after a refusal.
void KeyWriter::text(std::string_view key, std::string_view value) {
    if (!m_profile.set(m_section, key, value))
        m_refused = true;
}
void KeyWriter::boolean(std::string_view key, bool value) {
    text(key, value ? "1" : "0");
}
void KeyWriter::integer(std::string_view key, long value) {
    text(key, std::to_string(value));
}
void KeyWriter::fixed(std::string_view key, double value) {
    text(key, FixedText(value, 4));
}
void KeyWriter::scientific(std::string_view key, double value, int width) {
    text(key, ScientificText(value, width));
}
void KeyWriter::line(std::string_view key, const LineSpec &value) {
    text(key, FormatLineSpec(value));
}

std::string BackgroundText(const std::array<bool, 11> &flags) {
    std::string s;
    for (bool f : flags)
        s += f ? '1' : '0';
    return s;
}

// Characters beyond the eleventh are ignored, and switches the text does not reach stay false:
// "011" turns on the second and third switch alone.
std::array<bool, 11> ParseBackground(std::string_view text) {
    std::array<bool, 11> flags{};
    for (size_t k = 0; k < flags.size() && k < text.size(); ++k)
        flags[k] = text[k] == '1';
    return flags;
}

// BaseLineNKnots must be set before this call, as it decides whether knots are read and how many.
void ReadKnots(const KeyReader &keys, SpectrumParams &p) {
    if (p.BaseLineNKnots <= 2)
        return;
    if (!p.BaseLineKnots) {
        KnotTable &table = p.BaseLineKnots.emplace();
        for (int i = 0; i < MaxKnots; ++i)
            table[static_cast<size_t>(i)] = {static_cast<double>(i), 0.0};
        p.BaseLineKnotFlags.emplace().fill(1);
    }
    if (!p.BaseLineKnotFlags)
        p.BaseLineKnotFlags.emplace().fill(1);
    int n = std::min<int>(p.BaseLineNKnots, MaxKnots);
    for (int i = 0; i < n; ++i) {
        // A missing key gives a single blank, which has no comma: all three parts are then empty
        // and the knot becomes x = i, y = 0, flag 1.
        std::string v = keys.text("BaseLineKnot" + std::to_string(i + 1), " ", 256);
        // x is the text before the first ",", y the text up to the first ";" after it, the
        // flag the rest; a missing separator leaves its part empty, which reads as bad.
        size_t comma = v.find(',');
        // The search starts at the comma, so a ";" before it is not taken for the end of y. For
        // "1.5,2;0" the comma is at 3 and the semicolon at 5, which gives x 1.5, y 2 and flag 0.
        size_t semi = comma == std::string::npos ? std::string::npos : v.find(';', comma);
        std::string x = comma == std::string::npos ? std::string() : v.substr(0, comma);
        std::string y =
            semi == std::string::npos ? std::string() : v.substr(comma + 1, semi - comma - 1);
        std::string flag = semi == std::string::npos ? std::string() : v.substr(semi + 1);
        Knot &k = (*p.BaseLineKnots)[static_cast<size_t>(i)];
        k.x = ParseReal(x).value_or(static_cast<double>(i));
        k.y = ParseReal(y).value_or(0.0);
        auto f = ParseInteger(flag);
        (*p.BaseLineKnotFlags)[static_cast<size_t>(i)] =
            f ? static_cast<uint8_t>(*f) : static_cast<uint8_t>(1);
    }
    p.KnotsValid = true;
}

void ReadFormula(const KeyReader &keys, std::string_view key, std::string_view fallback,
                 Formula &f) {
    f.text = keys.text(key, fallback, 256);
    CompileFormula(f);
}

void ReadSpectrumKeys(const KeyReader &keys, SpectrumParams &p) {
    for (const StyleKey &s : StyleKeys)
        p.style(s.style) = keys.line(s.lineKey, s.defaultSpec);
    for (const VisibilityKey &v : VisibilityKeys)
        p.*(v.flag) = keys.boolean(v.key, v.fallback);
    p.vis_convOfDeconv = true;

    p.WhereEnergy = keys.integerText("WhereEnergy", "-2", -2);
    p.ReperEnergy = keys.real("ReperEnergy", "8979", 8979);
    // Calibration shifts in reciprocal energy, which needs a positive reference.
    if (!(p.ReperEnergy > 0)) {
        // An unreadable text has already become 8979, so this point is reached by a number that is
        // zero or negative.
        keys.outOfRange("ReperEnergy");
        p.ReperEnergy = 8979;
    }
    // The shift is cleared first, so a block that is read again does not keep an earlier shift
    // when WhereEnergy is not 3.
    p.EShiftSet = false;
    p.EShift = p.EShift_ref = 0;
    if (p.WhereEnergy == 3) {
        p.EShift_ref = keys.real("EShift_ref", "0", 0);
        p.EShift = p.EShift_ref;
        p.EShiftSet = true;
    }
    p.SmoothRefDer = static_cast<int16_t>(keys.integer("SmoothRefDer", 0));
    p.SmoothMuDer = static_cast<int16_t>(keys.integer("SmoothMuDer", 0));
    ReadFormula(keys, "response formula", "gau(e,0,4)", p.responseFormula);
    p.muCorr = keys.integerText("muCorr", "-2", -2);
    p.TypeOfCorrection = static_cast<uint8_t>(keys.integer("TypeOfCorrection", 0, 0, UINT8_MAX));
    ReadFormula(keys, "correction formula", "1", p.correctionFormula);
    p.Background = ParseBackground(keys.text("Background", "01100000000", 15));
    p.Normalize = keys.integerText("Normalize", "-1", -1);
    p.NormalizeAtE = keys.real("NormalizeAtE", "9029", 9029);
    p.NormalizePostBegE = keys.real("NormalizePostBegE", "-1", -1);
    p.NormalizePostEndE = keys.real("NormalizePostEndE", "-1", -1);
    p.EMinAuto = keys.boolean("EMinAuto", true);
    p.EMaxAuto = keys.boolean("EMaxAuto", true);
    p.EMin = keys.real("EMin", "0", 0);
    // A missing limit reads as 100000, an unreadable one as 0.
    p.EMax = keys.real("EMax", "100000", 0);
    p.Transf2NewGrid = keys.boolean("Transf2NewGrid", false);
    p.EMinGrid = keys.real("EMinGrid", "0", 0);
    p.dENew = keys.real("dENew", "0.2", 0.2);
    if (p.dENew <= MinimumGridStep) {
        keys.outOfRange("dENew");
        p.dENew = 0.2;
    }
    p.BaseLine = keys.integerText("BaseLine", "-2", -2);
    p.BaseLineReg = keys.real("BaseLineReg", "0.1", 0.1);
    p.BaseLineNKnots = static_cast<int16_t>(keys.integer("BaseLineNKnots", 10));
    ReadKnots(keys, p);
    p.FitConv = static_cast<int16_t>(keys.integer("FitConv", 0));
    ReadFormula(keys, "fit_response_formula", "gau(e,0,4)", p.fitResponseFormula);
}

void WriteKnots(KeyWriter &keys, const SpectrumParams &p) {
    if (!p.BaseLineKnots)
        return;
    int n = std::min<int>(p.BaseLineNKnots, MaxKnots);
    for (int i = 0; i < n; ++i) {
        const Knot &k = (*p.BaseLineKnots)[static_cast<size_t>(i)];
        // Without a flag table the knot is written with flag 1, the value ReadKnots gives a knot
        // that has none.
        int flag = p.BaseLineKnotFlags ? (*p.BaseLineKnotFlags)[static_cast<size_t>(i)] : 1;
        keys.text("BaseLineKnot" + std::to_string(i + 1), ScientificTextWide(k.x, 14) + "," +
                                                              ScientificTextWide(k.y, 14) + ";" +
                                                              std::to_string(flag));
    }
}

} // namespace orven
