#include "fitting/pointerrors.h"

#include "fitting/host.h"
#include "processing/span.h"
#include "shell/libraries.h"
#include "spectra/numbers.h"

#include "dataread/buffered_file.h"
#include "dataread/lines.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orven {
namespace {

// The interpolation takes the index of its last pair as a 16-bit number.
constexpr size_t MaximumPairs = INT16_MAX;

// The first two words of a line, when both are numbers.
bool readPair(std::string_view line, double &energy, double &error) {
    auto word = [&line]() {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) {
            line = {};
            return std::string_view{};
        }
        const size_t end = line.find_first_of(" \t", start);
        const std::string_view w = line.substr(start, end - start);
        line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
        return w;
    };
    const std::optional<double> e = ParseReal(word());
    const std::optional<double> v = ParseReal(word());
    if (!e || !v)
        return false;
    energy = *e;
    error = *v;
    return true;
}

} // namespace

bool ReadPointErrors(const std::string &path, const Spectrum &s, Curve &errors, Window owner) {
    dataread::BufferedFile file(path.c_str());
    if (!file.isOpen()) {
        ShowFittingMessage(owner, "Cannot find file \"" + path + "\"", "Error");
        return false;
    }
    std::vector<double> pairs;
    dataread::LineReader lines(file);
    std::string_view line;
    // The first line is a title; the rest of a line longer than one read comes in pieces that
    // are no lines of their own.
    bool skip = true;
    while (pairs.size() / 2 < MaximumPairs && lines.next(line)) {
        const bool skipped = std::exchange(skip, lines.cut());
        double energy = 0, error = 0;
        if (!skipped && readPair(line, energy, error)) {
            pairs.push_back(energy);
            pairs.push_back(error);
        }
    }
    errors.fill(0);
    if (pairs.empty() || !s.Energy || !Lib().InterpolateSpline)
        return true;
    const IndexSpan work = Span(s.Params.WorkFirst, s.Params.WorkLast);
    int16_t first = static_cast<int16_t>(work.first), last = static_cast<int16_t>(work.last);
    Lib().InterpolateSpline(s.Energy->data(), errors.data(), &first, &last, pairs.data(),
                            static_cast<int16_t>(pairs.size() / 2 - 1), -1);
    return true;
}

} // namespace orven
