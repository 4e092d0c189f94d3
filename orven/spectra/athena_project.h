// Projects of the Athena program: its groups of data, read from the project's text as data and
// never run. The text (gzip-compressed or plain) is either Perl statements, per group
//     $old_group = 'name';
//     @args = ('key', value, …);
//     @x = (…); @y = (…); @i0 = (…); @signal = (…);
// or JSON, one object per group with its "args", "x", "y", … and the groups' order in
// "_____order".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

struct AthenaGroup {
    std::string name;       ///< the group's name in the project
    std::string label;      ///< what Athena shows
    std::string recordType; ///< "mu(E)", "chi(k)", …
    bool isKeV = false;     ///< x is in keV
    double eShift = 0;      ///< eV added to the energies
    std::vector<double> x, y, i0, signal;
    bool readable = true; ///< every value of its arrays is a number
};

/// True when the group holds a spectrum mu(E) with as many energies as values.
bool IsMuGroup(const AthenaGroup &group);

/// True when the text begins as a project does: "# Athena project file", a Perl statement of
/// the form, or a JSON object.
bool LooksLikeAthenaText(std::string_view text);

/// The groups of a project's text, in the project's order; nothing when the text is no project.
std::optional<std::vector<AthenaGroup>> ParseAthenaText(std::string_view text);

/// The groups of the project file at `path`, compressed or not; nothing when it is none.
std::optional<std::vector<AthenaGroup>> ReadAthenaProject(const std::string &path);

/// True when the file at `path` may be a project: it begins as a project's text does, or as a
/// compressed file (which ReadAthenaProject unpacks to see).
bool MayBeAthenaProject(const std::string &path);

} // namespace orven
