/*
 * Collects the fields of an XDI comment header and derives column names from them. XdiHeaderReader
 * is fed the lines in file order: line() counts each header line and splits it into tag and value,
 * and field() stores the tags it knows in m_header. Both the count and the end-of-fields flag
 * carry over between calls, so the first line has to be passed in as well. XdiColumnNames works on
 * the finished header, since a later line can still change its result.
 */
#include "dataread/xdi_header.h"

#include "dataread/decimal.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace dataread {
namespace {

// h·c in eV·Å.
constexpr double PlanckTimesLight = 12398.419843320026;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The first word of `s` and the rest after it.
std::string_view firstWord(std::string_view &s) {
    s = trimmed(s);
    size_t end = 0;
    while (end < s.size() && !isBlank(s[end]))
        ++end;
    // For "energy eV | note" the word is "energy" and `s` becomes "eV | note", so a second call
    // yields the units.
    std::string_view word = s.substr(0, end);
    s = trimmed(s.substr(end));
    return word;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalNoCase(s.substr(0, prefix.size()), prefix);
}

} // namespace

bool IsXdiFirstLine(std::string_view line) {
    if (line.empty() || line.front() != '#')
        return false;
    return trimmed(line.substr(1)).substr(0, 4) == "XDI/";
}

bool XdiHeaderReader::line(std::string_view line) {
    std::string_view text = trimmed(line);
    // A non-blank line without '#' ends the header and is left uncounted; blank lines count as
    // part of it.
    if (!text.empty() && text.front() != '#')
        return false;
    ++m_header.lines;
    if (text.empty() || m_header.lines == 1)
        return true;
    text = trimmed(text.substr(1));
    if (text.substr(0, 3) == "///" || text.substr(0, 3) == "---") {
        // Later comment lines are still counted and accepted, but a colon in them no longer makes
        // a field.
        m_fieldsEnded = true;
        return true;
    }
    if (m_fieldsEnded)
        return true;
    size_t colon = text.find(':');
    if (colon != std::string_view::npos)
        field(trimmed(text.substr(0, colon)), trimmed(text.substr(colon + 1)));
    return true;
}

void XdiHeaderReader::field(std::string_view tag, std::string_view value) {
    // A value may end with a comment.
    size_t comment = value.find('#');
    if (comment != std::string_view::npos)
        value = trimmed(value.substr(0, comment));
    if (startsWithNoCase(tag, "Column.")) {
        std::string_view digits = tag.substr(7);
        int number = 0;
        for (char c : digits) {
            // Testing before the multiplication keeps `number` from overflowing: 10000 may take
            // one more digit, so the largest result is 100009.
            if (!std::isdigit(static_cast<unsigned char>(c)) || number > 10000)
                return;
            number = number * 10 + (c - '0');
        }
        if (digits.empty() || number < 1)
            return;
        XdiColumn column;
        column.number = number;
        column.name = std::string(firstWord(value));
        std::string_view units = firstWord(value);
        // In "mu | note" the bar directly follows the name, so the units stay unset.
        if (!units.empty() && units.front() != '|')
            column.units = std::string(units);
        if (!column.name.empty())
            m_header.columns.push_back(std::move(column));
    } else if (equalNoCase(tag, "Element.symbol")) {
        m_header.element = std::string(firstWord(value));
    } else if (equalNoCase(tag, "Element.edge")) {
        m_header.edge = std::string(firstWord(value));
    } else if (equalNoCase(tag, "Mono.d_spacing")) {
        double d = 0;
        if (ParseDecimal(firstWord(value), d) && d > 0)
            m_header.dSpacing = d;
    }
}

std::vector<ColumnName> XdiColumnNames(const XdiHeader &header) {
    int count = 0;
    for (const XdiColumn &c : header.columns)
        count = std::max(count, c.number);
    // Entry k belongs to column k + 1: numbers 1 and 3 alone give three entries, the middle one
    // left at its default.
    std::vector<ColumnName> names(static_cast<size_t>(count));
    // A number defined twice is not certain.
    std::vector<int> defined(static_cast<size_t>(count), 0);
    for (const XdiColumn &c : header.columns) {
        size_t k = static_cast<size_t>(c.number - 1);
        names[k] = NameOfXdiColumn(c.name, c.units);
        ++defined[k];
    }
    // The name survives here and only the quantity is withdrawn; an angle without a lattice
    // spacing cannot be turned into energy.
    for (size_t k = 0; k < names.size(); ++k)
        if (defined[k] > 1 || (names[k].quantity == Quantity::Angle && !header.dSpacing))
            names[k].quantity = Quantity::Other;
    return names;
}

double EnergyOfAngle(double degrees, double d) {
    // Bragg's law in first order, with `d` in Å: 30 degrees and d = 1 make the divisor 1, giving
    // about 12398.42 eV.
    return PlanckTimesLight / (2 * d * std::sin(degrees * M_PI / 180));
}

} // namespace dataread
