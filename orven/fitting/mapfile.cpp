/*
 * Turns one layer of a χ² map into grid text and writes it to disk. The whole text is built in
 * memory before WriteStampedFile replaces the file in one piece and then stamps its time; a failed
 * write skips the stamp and returns its message to the caller instead of showing it.
 */
#include "fitting/mapfile.h"

#include "spectra/filestamp.h"
#include "spectra/numbers.h"

#include "platform/profile.h"

namespace orven {
namespace {

constexpr double SmallDensity = 1e-9;
// Surfer's value for a grid node without data.
constexpr const char *BlankValue = "1.70141e+38";

} // namespace

std::string MapValueText(double density) {
    if (density < 0)
        return BlankValue;
    const std::string text = ScientificText(density, density > SmallDensity ? 12 : 11);
    // Compares the text, not the number, so a density that only rounds to 1.000 gets the exponent
    // too.
    return text == "1.000" ? "1.000e+0" : text;
}

std::string MapFileText(const Chi2Map &map, MapMode mode) {
    const MapRanges &r = map.ranges;
    std::string text = "DSAA\r\n";
    text += std::to_string(map.nx()) + " " + std::to_string(map.ny()) + "\r\n";
    text += ScientificText(r.xmin, 13) + " " + ScientificText(r.xmax, 13) + "\r\n";
    text += ScientificText(r.ymin, 13) + " " + ScientificText(r.ymax, 13) + "\r\n";
    text += "0 1\r\n";
    const MapLayer &l = map.layer(mode);
    // The file begins with the ymin row, which is the map's last one, so the rows count down.
    for (int row = map.ny(); row >= 1; --row) {
        for (int column = 1; column <= map.nx(); ++column) {
            if (column > 1)
                text += ' ';
            text += MapValueText(l.density[static_cast<size_t>(map.cellIndex(column, row))]);
        }
        text += "\r\n";
    }
    return text;
}

SavedFile WriteStampedFile(const std::string &path, const std::string &text) {
    const platform::WriteResult written = platform::WriteFileAtomically(path, text);
    if (!written)
        return {false, platform::CannotWriteText(path, written)};
    StampFileTime(path);
    return {true, {}};
}

SavedFile WriteMapFile(const std::string &path, const Chi2Map &map, MapMode mode) {
    return WriteStampedFile(path, MapFileText(map, mode));
}

} // namespace orven
