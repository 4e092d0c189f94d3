/*
 * Builds data files with unfamiliar column labels from a shared measurement, and reads the same
 * measurement as numbers. Both paths start from the same list of lines and the same label index,
 * so the rows written and the rows returned stay comparable.
 */
#include "unknownlayout.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace rules_test {
namespace {

constexpr int LabelLineIndex = 13; // 0-based: the line before the first row
constexpr int LeftOutRows = 10;

std::vector<std::string> tipbLines() {
    std::ifstream in(std::filesystem::path(ORVEN_SHARED_DATA) / "xas" / "tipb.305");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

const char *const UnknownLabelLine = "#     mono_x          ch_a         ch_b        ch_c";

std::string WriteUnknownLayout(const std::filesystem::path &dir, const std::string &name,
                               bool secondVariant) {
    std::vector<std::string> lines = tipbLines();
    // The second variant erases indices 14 to 23, so at least 24 lines are needed. A missing
    // source gives no lines and ends here as well.
    if (lines.size() <= LabelLineIndex + LeftOutRows)
        return {};
    lines[LabelLineIndex] = UnknownLabelLine;
    if (secondVariant) {
        lines[1] = "# \"tipb.306\" created on 4/26/96 at 5:12 AM on X-11A";
        lines.erase(lines.begin() + LabelLineIndex + 1,
                    lines.begin() + LabelLineIndex + 1 + LeftOutRows);
    }
    const std::filesystem::path path = dir / name;
    std::ofstream out(path, std::ios::binary);
    for (const std::string &line : lines)
        out << line << '\n';
    return path.string();
}

std::vector<TipbRow> TipbRows() {
    std::vector<TipbRow> rows;
    std::vector<std::string> lines = tipbLines();
    for (size_t k = LabelLineIndex + 1; k < lines.size(); ++k) {
        std::istringstream in(lines[k]);
        TipbRow row{};
        // Lines that do not begin with four numbers, such as blank ones, are skipped.
        if (in >> row.energy >> row.i0 >> row.i1 >> row.reference)
            rows.push_back(row);
    }
    return rows;
}

} // namespace rules_test
