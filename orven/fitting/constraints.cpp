/*
 * Parses parameter constraints from the dialog's text, keeps them compiled by letter and limits
 * the values of the fitting workspace with them. ConstraintSet::accept splits the text into lines,
 * compiles them into a fresh set and replaces the current one only when no line failed.
 * ConstraintSet::apply later evaluates the compiled sides through _ALGFUNC with the letters'
 * values of vertex 0 and writes the results into the vertices. The active flag gates both apply
 * and constantBounds.
 */
#include "fitting/constraints.h"

#include "fitting/host.h"
#include "fitting/letters.h"
#include "fitting/workspace.h"
#include "shell/libraries.h"
#include "spectra/formula.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace orven {
namespace {

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

size_t slot(char letter) {
    return static_cast<size_t>(letter - 'a');
}

const char *relationText(ConstraintKind kind) {
    switch (kind) {
    case ConstraintKind::Equal:
        return "=";
    case ConstraintKind::Greater:
        return ">";
    case ConstraintKind::Less:
        return "<";
    case ConstraintKind::In:
        return "in";
    case ConstraintKind::None:
        break;
    }
    return "";
}

// The lines of a multi-line edit; CR LF, LF and CR all end a line.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            result.push_back(text.substr(start));
            break;
        }
        result.push_back(text.substr(start, end - start));
        // CR LF is skipped as one end of line; counted as two it would yield an empty line in
        // between, and accept stops reading at a short line. At a final lone CR the comparison
        // sees one character and the step is 1.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return result;
}

// Checks and compiles one side; nothing when it is not a valid formula of at most 255
// characters.
std::optional<CompiledFormula> compileSide(std::string_view text) {
    if (text.size() > 255)
        return std::nullopt;
    Formula f{std::string(text), {}};
    if (!CompileFormula(f))
        return std::nullopt;
    return f.compiled;
}

// One line "x=…", "x>…", "x<…" or "xin…"; nothing when it is not a valid constraint.
std::optional<Constraint> parseLine(std::string_view line) {
    // The caller must pass at least two characters, since line[0] and line[1] are read unchecked;
    // accept ensures three.
    if (!isLetter(line[0]))
        return std::nullopt;
    Constraint c;
    // The right-hand side starts at index 2 after a one-character relation ("a>0" leaves "0") and
    // at 3 after "in" ("fin0.1..0.5" leaves "0.1..0.5").
    size_t rest = 2;
    switch (line[1]) {
    case '=':
        c.kind = ConstraintKind::Equal;
        break;
    case '>':
        c.kind = ConstraintKind::Greater;
        break;
    case '<':
        c.kind = ConstraintKind::Less;
        break;
    default:
        if (line.substr(1, 2) != "in")
            return std::nullopt;
        c.kind = ConstraintKind::In;
        rest = 3;
    }
    c.text = std::string(line.substr(rest));
    // This precedes compiling, so the formula and the text shown again both hold "z": "b<E" comes
    // back from dialogText as "b<z".
    std::replace(c.text.begin(), c.text.end(), 'E', 'z');
    if (c.kind != ConstraintKind::In) {
        const auto compiled = compileSide(c.text);
        if (!compiled)
            return std::nullopt;
        c.compiled = *compiled;
        return c;
    }
    // The first ".." divides the sides: in "0.1..0.5" it is found at index 3, giving "0.1" and,
    // from index 5, "0.5". Each side has its own limit of 255 characters.
    const size_t dots = c.text.find("..");
    if (dots == std::string::npos)
        return std::nullopt;
    const auto lower = compileSide(std::string_view(c.text).substr(0, dots));
    const auto upper = compileSide(std::string_view(c.text).substr(dots + 2));
    if (!lower || !upper)
        return std::nullopt;
    c.compiled = *lower;
    c.upper = *upper;
    return c;
}

// The slots of `x` follow the letters, 'a' at 0 to 'z' at 25. A missing library function and a
// nonzero code both give nothing, which callers must keep apart from a value of 0.
std::optional<double> evaluateSide(const CompiledFormula &f, const std::array<double, 26> &x) {
    const auto evaluate = Lib()._ALGFUNC;
    if (!evaluate)
        return std::nullopt;
    uint8_t code = 0;
    const double value = static_cast<double>(evaluate(f.data(), x.data(), nullptr, 26, &code));
    if (code != 0)
        return std::nullopt;
    return value;
}

} // namespace

const Constraint &ConstraintSet::of(char letter) const {
    // A static object, because a reference is returned even for characters that have no slot.
    static const Constraint none;
    return isLetter(letter) ? m_letters[slot(letter)] : none;
}

std::string ConstraintSet::dialogText() const {
    std::string text;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const Constraint &c = of(letter);
        if (c.kind == ConstraintKind::None)
            continue;
        text += letter;
        text += relationText(c.kind);
        text += c.text;
        text += "\r\n";
    }
    return text;
}

bool ConstraintSet::accept(const std::string &text, Window owner) {
    ConstraintSet parsed;
    if (text.size() <= 2) {
        *this = parsed;
        return true;
    }
    for (std::string_view line : lines(text)) {
        // This also protects parseLine, which indexes the first two characters.
        if (line.size() < 3)
            break;
        const auto c = parseLine(line);
        if (!c) {
            ShowFittingMessage(
                owner, "Wrong formula format in \"" + std::string(1, line[0]) + "=\"", "Error");
            return false;
        }
        // When a letter occurs on several lines, the last one wins.
        parsed.m_letters[slot(line[0])] = *c;
    }
    parsed.m_active = true;
    *this = parsed;
    return true;
}

std::optional<std::pair<double, double>> ConstraintSet::constantBounds(char letter) const {
    const Constraint &c = of(letter);
    const bool bound = c.kind == ConstraintKind::Greater || c.kind == ConstraintKind::Less ||
                       c.kind == ConstraintKind::In;
    // A side that uses a letter would change with the fitted values and is no constant bound. The
    // upper side is looked at only for an interval, as the other kinds leave it at its default.
    if (!m_active || !bound || VariablesOf(c.compiled).any() ||
        (c.kind == ConstraintKind::In && VariablesOf(c.upper).any()))
        return std::nullopt;
    const std::array<double, 26> none{};
    const auto side = evaluateSide(c.compiled, none);
    if (!side)
        return std::nullopt;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    switch (c.kind) {
    case ConstraintKind::Greater:
        return std::make_pair(*side, infinity);
    case ConstraintKind::Less:
        return std::make_pair(-infinity, *side);
    default:
        break;
    }
    const auto upper = evaluateSide(c.upper, none);
    // An interval whose sides cross keeps the order of its clamps only as the constraint does.
    if (!upper || *upper < *side)
        return std::nullopt;
    return std::make_pair(*side, *upper);
}

bool ConstraintSet::apply(FitWorkspace &workspace) const {
    if (!m_active)
        return true;
    const int n = workspace.count();
    for (int q = 1; q <= n; ++q) {
        const Constraint &c = of(workspace.letter(q));
        if (c.kind == ConstraintKind::None)
            continue;
        // The values are gathered anew for each row, so the row order matters. With a = 0.3, b =
        // 0.2 and "c=1-a-b", c becomes 0.5; if an earlier row applies "a>0.4", a is raised to 0.4
        // first and c becomes 0.4.
        std::array<double, 26> x{};
        for (int row = 1; row <= n; ++row)
            if (isLetter(workspace.letter(row)))
                x[slot(workspace.letter(row))] = workspace.value(row, 0);
        const auto lower = evaluateSide(c.compiled, x);
        // For the other kinds the upper side repeats the lower one, so one test covers both. Both
        // sides are known before the row is written, so a failure leaves this row untouched.
        const auto upper = c.kind == ConstraintKind::In ? evaluateSide(c.upper, x) : lower;
        if (!lower || !upper)
            return false;
        // The sides computed from vertex 0 serve all vertices: one whose own a was stepped still
        // receives the c that follows from the a of vertex 0.
        for (int v = 0; v <= n; ++v) {
            const double value = workspace.value(q, v);
            double changed = value;
            switch (c.kind) {
            case ConstraintKind::Equal:
                changed = *lower;
                break;
            case ConstraintKind::Greater:
                changed = std::max(value, *lower);
                break;
            case ConstraintKind::Less:
                changed = std::min(value, *lower);
                break;
            case ConstraintKind::In:
                // The lower side is tested first, which defines a result even when the sides
                // cross: "in0.5..0.1" turns 0.3 into 0.5 and 0.7 into 0.1. std::clamp requires
                // ordered sides and could not stand in here.
                changed = value < *lower ? *lower : value > *upper ? *upper : value;
                break;
            case ConstraintKind::None:
                break;
            }
            workspace.setValue(q, v, changed);
        }
    }
    return true;
}

} // namespace orven
