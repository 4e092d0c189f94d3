/*
 * Converts between the text of the main window's controls and numbers; the number writers format
 * first and leave the comparison with the shown text to WriteText.
 */
#include "fieldio.h"

#include "spectra/numbers.h"

#include <cstdlib>
#include <limits>

namespace orven::mainwindow {

std::optional<double> ReadReal(const MainView &view, int id) {
    return ParseReal(view.text(id));
}

std::optional<int16_t> ReadInteger(const MainView &view, int id) {
    std::optional<long> value = ParseInteger(view.text(id));
    // Checked before the cast, which would turn 40000 into -25536.
    if (!value || *value < std::numeric_limits<int16_t>::min() ||
        *value > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(*value);
}

void WriteText(MainView &view, int id, const std::string &text) {
    if (view.text(id) != text)
        view.setText(id, text);
}

void WriteInteger(MainView &view, int id, long value) {
    WriteText(view, id, std::to_string(value));
}

void WriteReal(MainView &view, int id, double value, int decimals) {
    // The sign picks the notation: 3 means three decimals, -9 a scientific field of nine
    // characters.
    WriteText(view, id,
              decimals >= 0 ? FixedText(value, decimals)
                            : ScientificText(value, std::abs(decimals)));
}

} // namespace orven::mainwindow
