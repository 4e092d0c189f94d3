// The list of reference edge energies offered by the reference-energy field.
#pragma once

#include <string>
#include <vector>

namespace orven {

/// "Energies.txt" in the directory of the settings file `settingsPath`.
std::string ReferenceEnergiesPath(const std::string &settingsPath);

/// The entries of the energy list file `path`: after two skipped lines, each line holds a
/// 5-character element field and that element's edge energies K, L1, L2, L3, M1 … M5, N1 … N3,
/// separated by blanks, tabs or commas; each energy gives the entry "<element> <edge> <energy>"
/// (for example "Cu    K 8978.9"). A token that is not a number keeps its edge position but
/// gives no entry. A missing file gives no entries.
std::vector<std::string> ReadReferenceEnergies(const std::string &path);

/// The energy text of a list entry: its third blank-separated word (empty when it has none).
std::string EnergyOfEntry(const std::string &entry);

} // namespace orven
