/*
 * Converts a spectrum to the keys of its project section and back, and does the same for the short
 * texts of a special mode and of a fit parameter. Writing follows a fixed order and drops a group
 * of keys when the switch in front of it is off, so reading needs a default for a key that is
 * absent. The short texts are taken apart by cutting one field after another off a string view,
 * and an unreadable field falls back to its own value instead of failing the whole. The popup
 * message comes straight from the profile and touches no spectrum.
 */
#include "spectra/projectkeys.h"

#include "processing/special.h"
#include "spectra/numbers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace orven {
namespace {

constexpr int FitParameterWidth = 25;
constexpr const char *FitParameterKey = "FitParameter";

// The text up to the next `separator`, which is removed with it; without one, all of the rest.
std::string_view cut(std::string_view &text, char separator) {
    // Without a separator `at` is npos, so substr takes the whole text and the remainder becomes
    // empty; further cuts then yield empty fields. Cutting "5,8" at the comma returns "5" and
    // leaves "8"; the next cut returns "8" and leaves nothing.
    size_t at = text.find(separator);
    std::string_view part = text.substr(0, at);
    text = at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
    return part;
}

std::optional<int16_t> shortInteger(std::string_view text) {
    auto v = ParseInteger(text);
    // The range is tested before the cast because narrowing would silently change the number:
    // 40000 would become -25536. A number out of range counts as unreadable, so the caller's
    // value_or supplies the fallback.
    if (!v || *v < INT16_MIN || *v > INT16_MAX)
        return std::nullopt;
    return static_cast<int16_t>(*v);
}

std::string sci(double value) {
    return ScientificText(value, FitParameterWidth);
}

void writeStyle(KeyWriter &keys, const SpectrumParams &p, Style style) {
    keys.line(StyleKeyOf(style).lineKey, p.style(style));
}

void writeCurveKeys(KeyWriter &keys, const SpectrumParams &p) {
    writeStyle(keys, p, Style::I0);
    keys.boolean("vis_i0", p.vis_i0);
    writeStyle(keys, p, Style::I1);
    keys.boolean("vis_i1", p.vis_i1);
    writeStyle(keys, p, Style::Mu);
    keys.boolean("vis_mu", p.vis_mu);
    writeStyle(keys, p, Style::MuDer);
    keys.boolean("vis_muDer", p.vis_muDer);
    writeStyle(keys, p, Style::MuDer2);
    keys.boolean("vis_muDer2", p.vis_muDer2);
}

void writeFitKeys(KeyWriter &keys, const SpectrumParams &p) {
    keys.integer("FitNormalize", p.FitNormalize);
    keys.integer("FitConv", p.FitConv);
    keys.text("fitting_formula", p.fittingFormula.text);
    keys.text("fit_response_formula", p.fitResponseFormula.text);
    // The list is dereferenced without a test; WriteSpectrumSection checks that it exists before
    // calling.
    const FitParameterList &list = *p.FitParameters;
    keys.integer("ParamsCount", static_cast<long>(list.size()));
    // Key numbers start at 1 while the list starts at 0: list[0] is stored as FitParameter1, and
    // readFitParameters counts the same way.
    for (size_t k = 0; k < list.size(); ++k)
        keys.text(FitParameterKey + std::to_string(k + 1), FitParameterText(list[k]));
    writeStyle(keys, p, Style::Fit);
    writeStyle(keys, p, Style::FitDer);
    writeStyle(keys, p, Style::FitDer2);
}

// The numbers k of the keys "FitParameter" + k in `section`, 1 ≤ k ≤ `count`, ascending.
std::vector<long> fitParameterNumbers(const platform::Profile &project, const std::string &section,
                                      long count) {
    const std::string_view prefix = FitParameterKey;
    std::vector<long> numbers;
    // Walking the keys that exist, rather than counting up to `count`, bounds the work by the size
    // of the section.
    for (const std::string &key : project.keys(section)) {
        // The length test drops the bare prefix and keeps std::equal from reading past the end of
        // a shorter key.
        if (key.size() <= prefix.size() ||
            !std::equal(prefix.begin(), prefix.end(), key.begin(), [](char a, char b) {
                // std::tolower is undefined for negative arguments other than EOF, which a plain
                // char can hold, hence the casts.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            continue;
        const std::string digits = key.substr(prefix.size());
        auto k = ParseInteger(digits);
        // Only the exact spelling "FitParameter" + k is found under that name.
        if (k && *k >= 1 && *k <= count && std::to_string(*k) == digits)
            numbers.push_back(*k);
    }
    // Sorting brings equal numbers together, as std::unique requires. Duplicates must go because
    // readFitParameters compares the size of this list with the count to learn whether a key is
    // missing.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Fills the parameter list from "FitParameter" + k for k = 1 … ParamsCount. Every missing key
// gives the same parameter and the list keeps one parameter per letter, so the keys present and
// one missing key, if any, give the whole list: a huge ParamsCount costs nothing.
void readFitParameters(const platform::Profile &project, const std::string &section,
                       const KeyReader &keys, FitParameterList &list) {
    // The count is not a 16-bit field: a huge one costs nothing (see below).
    const long count = keys.integer("ParamsCount", 0, INT_MIN, INT_MAX);
    if (count <= 0)
        return;
    const std::vector<long> present = fitParameterNumbers(project, section, count);
    for (long k : present)
        list.insert(ParseFitParameter(keys.text(FitParameterKey + std::to_string(k), " ")));
    // With ParamsCount 3 and only FitParameter1 and FitParameter3 present, `present` holds 2
    // numbers; 2 < 3, so one default parameter with a blank as its letter is added for the gap.
    if (static_cast<long>(present.size()) < count)
        list.insert(ParseFitParameter(" "));
}

void readManualCorrection(const KeyReader &keys, Spectrum &s) {
    s.isManualCorrection = keys.boolean("isManualCorrection", false);
    if (!s.isManualCorrection)
        return;
    auto x = ParseReal(keys.text("ExtraPointX", "9029", 13));
    auto y = ParseReal(keys.text("ExtraPointY", "1", 13));
    if (x)
        s.ExtraPointX = *x;
    if (y)
        s.ExtraPointY = *y;
    // The correction needs both coordinates. One unreadable text switches it off, although a
    // coordinate that did parse has already been stored.
    if (!x || !y)
        s.isManualCorrection = false;
}

} // namespace

std::string SpecialModeText(const Spectrum &s) {
    std::string text = std::to_string(s.FileType);
    // The separators in a text such as "k;3,7" are what ParseSpecialMode looks for to recognise
    // the numbered form.
    if (s.FileType == SpecialDifference || SpecialOverRange(s))
        text += ";" + std::to_string(s.SpecialArg1) + "," + std::to_string(s.SpecialArg2);
    return text;
}

SpecialDefinition ParseSpecialMode(std::string_view text) {
    SpecialDefinition d;
    // Either separator alone selects the numbered form. An unreadable kind falls back to 1 here
    // but to 2 below.
    if (text.find(';') == std::string_view::npos && text.find(',') == std::string_view::npos) {
        d.kind = shortInteger(text).value_or(1);
        return d;
    }
    std::string_view rest = text;
    std::string_view kind = cut(rest, ';');
    // "4;7" gives kind 4 and first number 7; nothing is left in `rest`, so the second number
    // becomes 2.
    std::string_view first = cut(rest, ',');
    d.numbered = true;
    d.kind = shortInteger(kind).value_or(2);
    d.first = shortInteger(first).value_or(1);
    d.second = shortInteger(rest).value_or(2);
    return d;
}

std::string FitParameterText(const FitParameter &p) {
    // The order must match the cuts in ParseFitParameter, which tells the fields apart by position
    // alone.
    return std::string(1, p.name) + "," + sci(p.value) + "," + sci(p.step) + "," +
           (p.absoluteStep ? "1" : "0") + "," + sci(p.errorIndependent) + "," +
           sci(p.errorSupreme) + "," + sci(p.errorIntegrated) + "," +
           std::to_string(p.referencedSpectrum);
}

FitParameter ParseFitParameter(std::string_view text) {
    FitParameter p;
    p.name = text.empty() ? 'a' : text.front();
    p.valueSet = true;
    // FitParameterText writes no such field, so a reloaded parameter gets this figure whatever it
    // had when saved.
    p.aprioriSize = 2e20;
    // The values follow the letter's field; the letter itself may be a comma.
    text.remove_prefix(text.empty() ? 0 : 1);
    // Drops whatever stands between the letter and the first comma. From "b,2.5,0.1,1" the text is
    // now ",2.5,0.1,1": this cut takes the empty field, the next three give value 2.5, step 0.1
    // and step mode 1, and the exhausted text leaves the errors at -1 and the reference at 0.
    cut(text, ',');
    p.value = ParseReal(cut(text, ',')).value_or(1);
    p.step = ParseReal(cut(text, ',')).value_or(1);
    p.absoluteStep = ParseInteger(cut(text, ',')).value_or(0) != 0;
    p.errorIndependent = ParseReal(cut(text, ',')).value_or(-1);
    p.errorSupreme = ParseReal(cut(text, ',')).value_or(-1);
    p.errorIntegrated = ParseReal(cut(text, ',')).value_or(-1);
    p.referencedSpectrum = shortInteger(cut(text, ',')).value_or(0);
    return p;
}

void WriteSpectrumSection(KeyWriter &keys, const Spectrum &s, int16_t isPCA) {
    const SpectrumParams &p = s.Params;
    keys.text("file", s.IsSpecial ? std::string("special") : s.FullPath);
    keys.text("Format", s.Format);
    if (s.SeparateColumn != '0')
        keys.text("Separate Column", std::string(1, s.SeparateColumn));
    // ModeTF has two meanings: the definition text for a special spectrum, the plain mode number
    // for one read from a file.
    if (s.IsSpecial)
        keys.text("ModeTF", SpecialModeText(s));
    else
        keys.integer("ModeTF", p.ModeTF);
    keys.integer("WhereEnergy", p.WhereEnergy);
    if (p.WhereEnergy > 0) {
        keys.fixed("ReperEnergy", p.ReperEnergy);
        keys.fixed("EShift_ref", p.EShift_ref);
        keys.integer("SmoothRefDer", p.SmoothRefDer);
        keys.integer("SmoothMuDer", p.SmoothMuDer);
        writeStyle(keys, p, Style::Ref);
        keys.boolean("vis_ref", p.vis_ref);
        writeStyle(keys, p, Style::DerRef);
        keys.boolean("vis_derref", p.vis_derref);
    }
    keys.integer("ConvDeconv", p.ConvDeconv);
    if (p.ConvDeconv != 0) {
        keys.text("response formula", p.responseFormula.text);
        keys.scientific("DecRegularizer", p.DecRegularizer, 12);
    }
    if (s.HasConvOfDeconv == 1)
        writeStyle(keys, p, Style::MuConvOfDeconv);
    keys.integer("muCorr", p.muCorr);
    if (p.muCorr > 0) {
        keys.integer("TypeOfCorrection", p.TypeOfCorrection);
        keys.text("correction formula", p.correctionFormula.text);
        writeStyle(keys, p, Style::Corr);
        keys.boolean("vis_corr", p.vis_corr);
    }
    keys.text("Background", BackgroundText(p.Background));
    keys.boolean("vis_preedge", p.vis_preedge);
    // Saved with vis_preedge off, this group is absent and reads back as its defaults: -1 for both
    // limits and no manual correction.
    if (p.vis_preedge) {
        writeStyle(keys, p, Style::Preedge);
        keys.boolean("vis_preedge_subtr", p.vis_preedge_subtr);
        keys.fixed("BackBegE", p.BackBegE);
        keys.fixed("BackEndE", p.BackEndE);
        keys.boolean("isManualCorrection", s.isManualCorrection);
        if (s.isManualCorrection) {
            keys.fixed("ExtraPointX", s.ExtraPointX);
            keys.fixed("ExtraPointY", s.ExtraPointY);
        }
    }
    keys.integer("Normalize", p.Normalize);
    keys.fixed("NormalizeAtE", p.NormalizeAtE);
    keys.fixed("NormalizePostBegE", p.NormalizePostBegE);
    keys.fixed("NormalizePostEndE", p.NormalizePostEndE);
    keys.boolean("EMinAuto", p.EMinAuto);
    keys.boolean("EMaxAuto", p.EMaxAuto);
    keys.boolean("Transf2NewGrid", p.Transf2NewGrid);
    keys.fixed("EMin", p.EMin);
    keys.fixed("EMax", p.EMax);
    if (p.Transf2NewGrid) {
        keys.fixed("EMinGrid", p.EMinGrid);
        keys.fixed("dENew", p.dENew);
    }
    keys.integer("BaseLine", p.BaseLine);
    // BaseLine selects its own extra keys: 2 writes the regularizer, 1 the knots, and another
    // nonzero value just the line style.
    if (p.BaseLine == 2)
        keys.scientific("BaseLineReg", p.BaseLineReg, 14);
    if (p.BaseLine == 1) {
        keys.integer("BaseLineNKnots", p.BaseLineNKnots);
        WriteKnots(keys, p);
        keys.boolean("vis_baseline_subtr", p.vis_baseline_subtr);
    }
    if (p.BaseLine != 0)
        writeStyle(keys, p, Style::Base);
    keys.integer("Fitting", p.Fitting);
    // Without a parameter list the fit keys are left out although Fitting is already written;
    // reading then takes ParamsCount as 0 and ends with an empty list.
    if (p.Fitting > 0 && p.FitParameters)
        writeFitKeys(keys, p);
    writeCurveKeys(keys, p);
    if (isPCA > 0)
        writeStyle(keys, p, Style::PCA);
}

void ReadSpectrumSection(const platform::Profile &project, const std::string &section, Spectrum &s,
                         RangeReport *report) {
    const KeyReader keys(project, section, report);
    SpectrumParams &p = s.Params;
    ReadSpectrumKeys(keys, p);
    p.ConvDeconv = static_cast<int16_t>(keys.integer("ConvDeconv", 0));
    p.DecRegularizer = keys.real("DecRegularizer", "1", 1.0);
    p.BackBegE = keys.real("BackBegE", "-1", -1);
    p.BackEndE = keys.real("BackEndE", "-1", -1);
    readManualCorrection(keys, s);
    p.Fitting = static_cast<int16_t>(keys.integer("Fitting", 0));
    // With Fitting at 0 or below, this block leaves the formula and the parameter list as they
    // were.
    if (p.Fitting > 0) {
        p.FitNormalize = static_cast<int16_t>(keys.integer("FitNormalize", 1));
        ReadFormula(keys, "fitting_formula", "gau(E,m,p)*c+gau(E,n,s)*d", p.fittingFormula);
        s.FitFormulaSet = true;
        // emplace() puts a fresh, empty list in place first, so parameters from an earlier reading
        // cannot mix with the new ones.
        readFitParameters(project, section, keys, p.FitParameters.emplace());
    }
}

std::optional<ProjectMessage> ReadProjectMessage(const platform::Profile &project) {
    const KeyReader keys(project, "PopupMessage");
    auto caption = project.value("PopupMessage", "String0");
    const long lines = keys.integer("Strings", 1);
    if (!caption || *caption == "none" || lines <= 0)
        return std::nullopt;
    ProjectMessage message{*caption, {}};
    for (long k = 1; k <= lines; ++k) {
        auto line = project.value("PopupMessage", "String" + std::to_string(k));
        // With Strings = 5 and String3 missing the message has two lines; with String1 missing it
        // still exists, with its caption and an empty text.
        if (!line)
            break;
        // For an empty line or one made of stars only, find_first_not_of returns npos; the minimum
        // turns that into the line's length, so the fill stays inside the string. "**Note" becomes
        // two blanks and "Note".
        const size_t stars = std::min(line->find_first_not_of('*'), line->size());
        std::fill_n(line->begin(), stars, ' ');
        message.text += *line + "\r\n";
    }
    return message;
}

} // namespace orven
