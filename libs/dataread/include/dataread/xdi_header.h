// The header of an XDI file: a first line "# XDI/1.0" (any version), then comment lines with
// fields "# Namespace.tag: value" (among them "# Column.N: name [units] [# comment]",
// "# Element.symbol", "# Element.edge", "# Mono.d_spacing"), a comment block opened by "# ///"
// and the line "#----" that ends the fields; the data follow.
#pragma once

#include "dataread/column_labels.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dataread {

/// True for the first line of an XDI file: "#", blanks, then "XDI/".
bool IsXdiFirstLine(std::string_view line);

struct XdiColumn {
    int number = 0; ///< 1-based, as "Column.N" says
    std::string name, units;
};

struct XdiHeader {
    std::vector<XdiColumn> columns;
    std::string element, edge;
    std::optional<double> dSpacing; ///< in Å
    long lines = 0;                 ///< the header's lines: all before the first data line
};

/// Reads the header line by line from the file's first.
class XdiHeaderReader {
public:
    /// Takes the next line; false when it is no longer part of the header (the first line
    /// that is neither blank nor a comment: the first data line).
    bool line(std::string_view line);
    const XdiHeader &header() const { return m_header; }

private:
    void field(std::string_view tag, std::string_view value);

    XdiHeader m_header;
    bool m_fieldsEnded = false; ///< after "# ///" or "#---" only comments follow
};

/// The names of the columns 1 … the highest number the header defines, with their meanings;
/// an angle column counts only with a d-spacing.
std::vector<ColumnName> XdiColumnNames(const XdiHeader &header);

/// The energy in eV of a monochromator angle in degrees for a crystal of d-spacing `d` Å.
double EnergyOfAngle(double degrees, double d);

} // namespace dataread
