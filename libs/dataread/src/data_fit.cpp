#include "data_fit.h"

#include "dataread/energy_scale.h"
#include "dataread/line_numbers.h"
#include "formula_library.h"
#include "platform/messages.h"

#include <cmath>
#include <limits>
#include <vector>

namespace dataread {
namespace {

/// Rows enough to tell a preset time from a current, and few enough to cost little.
constexpr size_t SampleRows = 24;
constexpr size_t MaxColumns = 52;
constexpr double KeVInEV = 1000;
const double Missing = std::numeric_limits<double>::quiet_NaN();

// The first data rows: lines of numbers after the header, up to the first line of text.
std::vector<std::vector<double>> sampleRows(KeptLines &lines, long headerLines) {
    std::vector<std::vector<double>> rows;
    LineNumbers numbers;
    std::string_view line;
    for (size_t index = static_cast<size_t>(headerLines);
         rows.size() < SampleRows && lines.line(index, line); ++index) {
        ReadLineNumbers(line, MaxColumns, numbers);
        if (numbers.kind == LineNumbers::Text)
            break;
        if (numbers.kind == LineNumbers::Numbers)
            rows.push_back(numbers.values);
    }
    return rows;
}

// A formula that gives a number with no column at all uses none.
bool usesColumns(const unsigned char *formula) {
    double value = 0;
    return !EvaluateFormula(formula, nullptr, 0, Missing, value);
}

// Values of a current that it would be divided by: not all equal, and not zero on most rows.
bool divisible(const std::vector<double> &values) {
    size_t zeros = 0;
    bool varies = false;
    for (double v : values) {
        zeros += v == 0 ? 1 : 0;
        varies = varies || v != values.front();
    }
    return (varies || values.size() < 2) && 2 * zeros <= values.size();
}

// The formula library shows a message for an operation it cannot do (the logarithm of a
// negative number); the recognition of a file shows none: the reading will, if it comes to it.
class NoMessages {
public:
    NoMessages()
        : m_previous(platform::SetMessageResponder([](const platform::MessageRequest &r) {
              return platform::DefaultAnswer(r.buttons);
          })) {}
    ~NoMessages() { platform::SetMessageResponder(m_previous); }
    NoMessages(const NoMessages &) = delete;
    NoMessages &operator=(const NoMessages &) = delete;

private:
    platform::MessageResponder m_previous;
};

} // namespace

bool DataFitFormat(KeptLines &lines, long headerLines, const UserFormat &format) {
    const std::vector<std::vector<double>> rows = sampleRows(lines, headerLines);
    if (rows.empty())
        return false;
    NoMessages quiet;
    const bool judgeI0 = usesColumns(format.I0Formula);
    const bool judgeI1 = !format.SeparateColumns && usesColumns(format.I1Formula);
    const bool reference = format.RefFormula[0] > 0;
    // The columns of a separate-column format: from its first to its last letter.
    const int lastColumn = format.SeparateColumns
                               ? (format.I1Formula[3] <= 'Z' ? format.I1Formula[3] - 'A' + 1
                                                             : format.I1Formula[3] - 'a' + 27)
                               : 0;
    std::vector<double> energies, i0, i1;
    for (const std::vector<double> &row : rows) {
        double e = 0, a = 0, b = 0, r = 0;
        // A column the row lacks reads as not a number, so a formula that uses it fails.
        if (!EvaluateFormula(format.EnergyFormula, row.data(), row.size(), Missing, e) ||
            !EvaluateFormula(format.I0Formula, row.data(), row.size(), Missing, a) ||
            (!format.SeparateColumns &&
             !EvaluateFormula(format.I1Formula, row.data(), row.size(), Missing, b)) ||
            (reference &&
             !EvaluateFormula(format.RefFormula, row.data(), row.size(), Missing, r)) ||
            static_cast<int>(row.size()) < lastColumn)
            return false;
        energies.push_back(format.EnergyPower == 3 ? e * KeVInEV : e);
        i0.push_back(a);
        i1.push_back(b);
    }
    const double scale = EnergiesInKeV(energies) ? KeVInEV : 1;
    for (double e : energies)
        if (!(e * scale >= LowestEnergy && e * scale <= HighestEnergy))
            return false;
    return (!judgeI0 || divisible(i0)) && (!judgeI1 || divisible(i1));
}

bool ColumnsHoldCurrents(KeptLines &lines, long headerLines) {
    std::vector<double> i0, i1;
    for (const std::vector<double> &row : sampleRows(lines, headerLines)) {
        if (row.size() < 3)
            return false;
        i0.push_back(row[1]);
        i1.push_back(row[2]);
    }
    return !i0.empty() && divisible(i0) && divisible(i1);
}

} // namespace dataread
