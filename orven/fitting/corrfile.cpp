/*
 * Formats the curvature table as one TAB-separated string and hands it whole to WriteStampedFile,
 * so the text can also be had without touching the disk. Header and rows are built in separate
 * loops and must keep the same column order: name, value, three errors, then one correlation per
 * parameter.
 */
#include "fitting/corrfile.h"

#include "fitting/stattexts.h"
#include "spectra/numbers.h"

namespace orven {
namespace {

constexpr size_t NameWidth = 8;

// A coefficient of one is written with the width of the others.
std::string correlationText(const CurvatureCell &cell) {
    const std::string text = CorrelationText(cell);
    return text == "1.000" ? "1.000000" : text;
}

} // namespace

std::string CorrelationFileText(const CurvatureTable &table) {
    // The corner names the method the curvatures were measured by.
    std::string text = std::string("\\") + ErrorMethodName(table.method()) +
                       "\taverageP\tindepend\tsupreme_\tintegrated";
    for (const StatisticsEntry &e : table.entries()) {
        std::string name = e.name.substr(0, NameWidth);
        // The resize only pads here, since substr has already cut longer names; "a" gets seven
        // spaces. The row names below are written unpadded.
        name.resize(NameWidth, ' ');
        text += "\t" + name;
    }
    text += "\r\n";
    for (int i = 1; i <= table.count(); ++i) {
        const StatisticsEntry &e = table.entry(i);
        text += e.name + "\t" + ScientificText(e.value, 13) + "\t" + ErrorText(e.deltaIndependent) +
                "\t" + ErrorText(e.deltaSupreme) + "\t" + ErrorText(e.deltaIntegrated);
        // Both triangles and the diagonal are written, so a row has 5 + n fields, matching the
        // header.
        for (int j = 1; j <= table.count(); ++j)
            text += "\t" + correlationText(table.cell(i, j));
        text += "\r\n";
    }
    return text;
}

SavedFile WriteCorrelationFile(const std::string &path, const CurvatureTable &table) {
    return WriteStampedFile(path, CorrelationFileText(table));
}

} // namespace orven
