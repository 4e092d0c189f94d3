#include "spectra/formatfields.h"

#include "shell/libraries.h"
#include "spectra/datalines.h"

#include <array>
#include <cstring>

namespace orven {
namespace {

constexpr const char *CannotSave = "Cannot save format";
/// Formulas are tested with the 26 letters of the columns as the dialog always tested them, and
/// read with 52 (columns 27 … 52 are the lower-case letters).
constexpr int16_t TestedLetters = 26;
constexpr int16_t ReadLetters = 52;

std::string joined(std::initializer_list<std::string_view> fields) {
    std::string text;
    for (const std::string_view *f = fields.begin(); f != fields.end(); ++f) {
        if (f != fields.begin())
            text.push_back(FormatSeparator);
        text.append(*f);
    }
    return text;
}

// A zero-terminated copy of a text in a buffer of 256 bytes; false when it does not fit.
bool copyText(std::string_view text, std::array<char, 256> &buffer) {
    if (text.size() >= buffer.size())
        return false;
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

// The formula module accepts `text` once its column names are letters.
bool formulaPasses(std::string_view text, int16_t letters) {
    const EntryTable &lib = Lib();
    std::array<char, 256> replaced{};
    if (!lib._REPLACECOLNBYALETTER || !lib._CHECKFORMULA || !copyText(text, replaced))
        return false;
    lib._REPLACECOLNBYALETTER(replaced.data());
    std::array<unsigned char, 256> formula{};
    size_t length = std::strlen(replaced.data());
    formula[0] = static_cast<unsigned char>(length);
    std::memcpy(formula.data() + 1, replaced.data(), length);
    return lib._CHECKFORMULA(formula.data(), letters) != 0;
}

// A column as the separate-column range names it: Col1 … Col52, or its letter.
bool isColumn(std::string_view text) {
    if (text.size() == 1)
        return ColumnNumber(text[0]) != 0;
    if (text.size() < 4 || text.size() > 5 || text.substr(0, 3) != "Col")
        return false;
    int n = 0;
    for (char c : text.substr(3)) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    return text[3] != '0' && n >= 1 && n <= static_cast<int>(MaxColumns);
}

// The two columns of a separate-column i1 text ("_" then two column names or letters).
void splitColumns(std::string_view i1, FormatFields &fields) {
    std::string_view range = i1.substr(1);
    size_t second = range.find("Col", 1);
    if (range.substr(0, 3) == "Col" && second != std::string_view::npos) {
        fields.firstColumn = range.substr(0, second);
        fields.lastColumn = range.substr(second);
    } else if (!range.empty()) {
        fields.firstColumn = range.substr(0, 1);
        fields.lastColumn = range.substr(1);
    }
}

struct TestedFormula {
    const std::string *text;
    const char *what;
};

// The formulas of the fields that are tested, in the order of their messages.
std::vector<TestedFormula> testedFormulas(const FormatFields &f, bool withSpecialEnergy) {
    std::vector<TestedFormula> formulas;
    // "rel" and "k" are energies of their own that the reader does not compile.
    if (withSpecialEnergy || (f.energy != "rel" && f.energy != "k"))
        formulas.push_back({&f.energy, "energy"});
    formulas.push_back({&f.i0, "i0"});
    if (!f.separateColumns)
        formulas.push_back({&f.i1, "i1"});
    if (!f.reference.empty())
        formulas.push_back({&f.reference, "aux curve"});
    return formulas;
}

FormatMessage refusal(std::string text) {
    return {std::move(text), CannotSave, true};
}

FormatMessage wrongFormula(const char *what) {
    return refusal(std::string("Wrong formula format for ") + what);
}

bool given(const FormatFields &f) {
    if (f.name.empty() || f.headerKind < 1 || f.headerKind > 3 || f.headerText.empty() ||
        f.headerText == NoFormat || f.energy.empty() || f.i0.empty())
        return false;
    return f.separateColumns ? !f.firstColumn.empty() && !f.lastColumn.empty() : !f.i1.empty();
}

} // namespace

FormatFields ExampleFormat() {
    FormatFields f;
    f.name = "Example(TORNEK)";
    f.headerKind = 1;
    f.headerText = "22";
    f.uniqueWord1 = "Kommentare";
    f.energy = "A";
    f.i0 = "F/D";
    f.i1 = "G/D";
    return f;
}

FormatFields NewFormatTemplate() {
    FormatFields f;
    f.name = NewFormatName;
    f.headerKind = 2;
    f.headerText = "#";
    f.energy = "A";
    f.i0 = "B";
    f.i1 = "C";
    return f;
}

std::string ComposeFormat(const FormatFields &f) {
    std::string words = f.uniqueWord1;
    if (!f.uniqueWord2.empty())
        words += "AND" + f.uniqueWord2;
    const std::string kind(1, static_cast<char>('0' + f.headerKind));
    const std::string unit(1, f.energyUnit);
    const std::string i1 = f.separateColumns ? "_" + f.firstColumn + f.lastColumn : f.i1;
    return joined({f.name, kind, f.headerText, words, f.energy, unit, "3", "", "", "", "", f.i0, i1,
                   f.reference});
}

std::string FormatNameOf(std::string_view format) {
    return std::string(format.substr(0, format.find(FormatSeparator)));
}

bool IsTemplateName(std::string_view name) {
    return name.substr(0, NewFormatName.size()) == NewFormatName;
}

std::optional<FormatFields> ReadFormatFields(std::string_view format) {
    auto read = Lib()._CANREADUSERFORMAT;
    if (!read)
        return std::nullopt;
    const std::string text(format);
    UserFormat record{};
    if (!read(text.c_str(), &record))
        return std::nullopt;
    FormatFields f;
    f.name = FormatNameOf(text);
    f.headerKind = record.HeaderKind;
    f.headerText = record.HeaderParam;
    f.uniqueWord1 = record.UniqueWord1;
    f.uniqueWord2 = record.UniqueWord2;
    f.energy = record.EnergyText;
    f.energyUnit = record.EnergyPower == 3 ? '3' : '0';
    f.i0 = record.I0Text;
    f.separateColumns = record.SeparateColumns != 0;
    if (f.separateColumns)
        splitColumns(record.I1Text, f);
    else
        f.i1 = record.I1Text;
    f.reference.assign(record.RefText, strnlen(record.RefText, sizeof record.RefText));
    return f;
}

CollectedFormat CollectFormat(const FormatFields &f) {
    CollectedFormat result;
    if (IsTemplateName(f.name)) {
        result.messages.push_back({"Replace dummy format name \"Name of new format\" by "
                                   "meaningful name",
                                   "Edit format name"});
        return result;
    }
    if (!given(f))
        return result;
    // The record keeps 31 bytes of these texts: a longer one would be cut without a word.
    if (f.headerText.size() > MaxFormatWordLength) {
        result.messages.push_back(refusal("The header text may hold at most 31 characters"));
        return result;
    }
    if (f.uniqueWord1.size() > MaxFormatWordLength || f.uniqueWord2.size() > MaxFormatWordLength) {
        result.messages.push_back(refusal("A unique word may hold at most 31 characters"));
        return result;
    }
    for (const TestedFormula &formula : testedFormulas(f, true))
        if (!formulaPasses(*formula.text, TestedLetters)) {
            result.messages.push_back(wrongFormula(formula.what));
            return result;
        }
    if (f.separateColumns && (!isColumn(f.firstColumn) || !isColumn(f.lastColumn))) {
        result.messages.push_back(wrongFormula("i1"));
        return result;
    }
    std::string format = ComposeFormat(f);
    if (format.size() > MaxFormatLength) {
        result.messages.push_back(
            refusal("The format may hold at most 255 characters: shorten its texts"));
        return result;
    }
    // The reader takes 52 letters, so a formula that passed with 26 may still be unreadable
    // ("Exp(Col1)" reads as the letters E, x and p); a format it cannot read is not stored.
    if (!ReadFormatFields(format)) {
        for (const TestedFormula &formula : testedFormulas(f, false))
            if (!formulaPasses(*formula.text, ReadLetters)) {
                result.messages.push_back(wrongFormula(formula.what));
                return result;
            }
        result.messages.push_back(refusal("Cannot read user format"));
        return result;
    }
    result.format = std::move(format);
    return result;
}

} // namespace orven
