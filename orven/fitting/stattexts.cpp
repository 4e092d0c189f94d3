/*
 * Turns statistics values into the strings shown, copied and listed, and reads an edited a priori
 * size back. AprioriLine() and AprioriSizeOf() share the separator ": " and must stay in step.
 */
#include "fitting/stattexts.h"

#include "spectra/numbers.h"

#include <cmath>

namespace orven {

std::string ErrorText(double error) {
    // A NaN fails the comparison too and yields the zeros.
    return error > 0 ? ScientificText(error, 12) : "00000000";
}

std::string CopyDeltasText(const CurvatureTable &table, ErrorKind kind) {
    std::string text;
    for (int row = 1; row <= table.count(); ++row) {
        const StatisticsEntry &e = table.entry(row);
        if (row > 1)
            text += '\t';
        // The two escaped bytes are "±" in UTF-8.
        text += e.name + "=" + ScientificText(e.value, 13) + "\xC2\xB1" + ErrorText(e.error(kind));
    }
    return text + "\r\n";
}

std::string CorrelationNameText(const CurvatureTable &table, int i, int j) {
    return table.entry(i).name + "_" + table.entry(j).name + "=";
}

std::string CorrelationText(const CurvatureCell &cell) {
    return cell.defined ? ScientificText(cell.correlation, 12) : "-----";
}

std::string AprioriLine(const StatisticsEntry &entry, double size) {
    return entry.name + ": " + ScientificText(size, 11);
}

std::optional<double> AprioriSizeOf(std::string_view line) {
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos)
        return std::nullopt;
    // Skips both separator characters; "a: -300" gives 300 after the sign is dropped.
    const std::optional<double> size = ParseReal(line.substr(colon + 2));
    if (!size)
        return std::nullopt;
    return std::fabs(*size);
}

std::string Chi2Text(double chi2) {
    return chi2 < 0 ? std::string() : FixedText(chi2, 8);
}

Chi2Colour Chi2ColourOf(bool errorsKnown, double chi2, double criticalChi2) {
    // Negative χ² must be sorted out first: −1 would otherwise pass as below the critical value
    // and turn green.
    if (!errorsKnown || chi2 < 0)
        return Chi2Colour::Default;
    return chi2 <= criticalChi2 ? Chi2Colour::Green : Chi2Colour::Red;
}

} // namespace orven
