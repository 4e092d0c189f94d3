/*
 * Turns a text table of edge energies into display entries and takes the energy back out of a
 * chosen entry. ReadReferenceEnergies cuts each line into a fixed-width element and tokens whose
 * position selects the edge name, and EnergyOfEntry relies on the blank-separated layout built
 * there.
 */
#include "processing/energies.h"

#include "spectra/numbers.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace orven {
namespace {

constexpr size_t ElementFieldWidth = 5;
constexpr std::array<const char *, 12> EdgeNames = {"K",  "L1", "L2", "L3", "M1", "M2",
                                                    "M3", "M4", "M5", "N1", "N2", "N3"};

// The tokens of `text` between runs of the separator characters `separators`.
std::vector<std::string> tokens(const std::string &text, const char *separators) {
    std::vector<std::string> result;
    size_t at = text.find_first_not_of(separators);
    while (at != std::string::npos) {
        size_t end = text.find_first_of(separators, at);
        result.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        // When end is npos this search returns npos too, which ends the loop.
        at = text.find_first_not_of(separators, end);
    }
    return result;
}

} // namespace

std::string ReferenceEnergiesPath(const std::string &settingsPath) {
    return (std::filesystem::path(settingsPath).parent_path() / "Energies.txt").string();
}

std::vector<std::string> ReadReferenceEnergies(const std::string &path) {
    std::vector<std::string> entries;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int skipped = 0; skipped < 2 && std::getline(in, line); ++skipped) {
    }
    while (std::getline(in, line)) {
        // Binary mode keeps the carriage return of a CRLF line, which would otherwise stick to the
        // last energy.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() <= ElementFieldWidth)
            continue;
        std::string element = line.substr(0, ElementFieldWidth);
        std::vector<std::string> energies = tokens(line.substr(ElementFieldWidth), " \t,");
        // The index k advances over non-numbers too: the tokens 8978.9, -, 932.5 give entries for
        // K and L2. A run of separators counts as one, so a missing energy needs a placeholder
        // token to hold its place.
        for (size_t k = 0; k < energies.size() && k < EdgeNames.size(); ++k)
            if (ParseReal(energies[k]))
                entries.push_back(element + " " + EdgeNames[k] + " " + energies[k]);
    }
    return entries;
}

std::string EnergyOfEntry(const std::string &entry) {
    std::vector<std::string> words = tokens(entry, " ");
    return words.size() >= 3 ? words[2] : std::string();
}

} // namespace orven
