/*
 * Builds a correction factor for each processed point, from a file of number pairs or from a
 * formula, and multiplies the processed curves by it. ComputeCorrectionCurve picks the source by
 * muCorr and stores the factors in the parameters, where ApplyCorrection finds them, so it has to
 * run first. A source that is absent or empty leaves the stored curve as it was, and a new curve
 * starts at 1, which changes nothing when multiplied.
 */
#include "processing/correction.h"

#include "processing/span.h"
#include "shell/libraries.h"
#include "spectra/numbers.h"
#include "spectra/sorted.h"

#include "platform/messages.h"

#include <fstream>

namespace orven {
namespace {

// The first two numbers of a line whose values are separated by blanks, tabs or commas.
bool readPair(const std::string &line, double &x, double &y) {
    // The file is read in binary mode, so a line ending in CR LF keeps its CR, which must count as
    // a separator.
    const char *separators = " \t,\r";
    size_t at = line.find_first_not_of(separators);
    std::optional<double> values[2];
    for (std::optional<double> &value : values) {
        if (at == std::string::npos)
            return false;
        size_t end = line.find_first_of(separators, at);
        value =
            ParseReal(std::string_view(line).substr(at, end == std::string::npos ? end : end - at));
        if (!value)
            return false;
        // After a number that ends the line this is npos, so a missing second number fails on the
        // next pass.
        at = line.find_first_not_of(separators, end);
    }
    x = *values[0];
    y = *values[1];
    return true;
}

void fromFile(Spectrum &s, Curve &curve) {
    const std::string *path = CorrectionFile(s.Params);
    if (!path)
        return;
    std::vector<double> pairs = ReadCorrectionPairs(*path);
    if (pairs.empty())
        return;
    IndexSpan work = Span(s.Params.WorkFirst, s.Params.WorkLast);
    int16_t first = static_cast<int16_t>(work.first), last = static_cast<int16_t>(work.last);
    // The last argument but one is the index of the last pair: 8 numbers are 4 pairs, so 3.
    Lib().InterpolateSpline(s.Energy->data(), curve.data(), &first, &last, pairs.data(),
                            static_cast<int16_t>(pairs.size() / 2 - 1), -1);
}

void fromFormula(Spectrum &s, Curve &curve, ProcessingHost &host) {
    const CompiledFormula &formula = s.Params.correctionFormula.compiled;
    if (formula[0] == 0)
        return;
    IndexSpan work = Span(s.Params.WorkFirst, s.Params.WorkLast);
    // z is the energy; every other letter is 0.
    const double letters[26] = {};
    const double *columns[26] = {};
    // The energy column and the result both start at work.first, so result k belongs to point
    // work.first + k.
    columns[25] = s.Energy->data() + work.first;
    const int32_t points = work.count();
    uint8_t code = 0;
    if (Lib()._ALGFUNC_POINTS(formula.data(), letters, 26, columns, points,
                              curve.data() + work.first, &code) < points)
        platform::MessageBox(host.window(), "Cannot calculate formula", "Error",
                             platform::Icon::Exclamation);
}

} // namespace

// The path is kept in OwnedNote. The pointer leads into `p` and must not be used after the note is
// reset or replaced.
const std::string *CorrectionFile(const SpectrumParams &p) {
    return p.OwnedNote && !p.OwnedNote->empty() ? p.OwnedNote.get() : nullptr;
}

void SetCorrectionFile(SpectrumParams &p, const std::string &path) {
    if (path.empty())
        p.OwnedNote.reset();
    else
        p.OwnedNote.emplace(path);
}

std::vector<double> ReadCorrectionPairs(const std::string &path) {
    DataRowList rows;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // The size is tested before reading, so at most CurveSize rows are collected. A file that
    // cannot be opened gives an empty result.
    while (rows.size() < CurveSize && std::getline(in, line)) {
        double x, y;
        // Headings and other lines that do not begin with two numbers are skipped.
        if (readPair(line, x, y))
            rows.insert(DataRow{x, {y}});
    }
    std::vector<double> pairs;
    pairs.reserve(2 * rows.size());
    for (const DataRow &row : rows) {
        pairs.push_back(row.key);
        pairs.push_back(row.values[0]);
    }
    return pairs;
}

void ComputeCorrectionCurve(Spectrum &s, ProcessingHost &host) {
    SpectrumParams &p = s.Params;
    if (p.muCorr <= 0 || !s.Energy)
        return;
    if (!p.CorrectionCurve)
        p.CorrectionCurve.emplace().fill(1.0);
    if (p.muCorr == 1)
        fromFile(s, *p.CorrectionCurve);
    else if (p.muCorr == 2)
        fromFormula(s, *p.CorrectionCurve, host);
    host.repaintGraph();
}

void ApplyCorrection(Spectrum &s) {
    const SpectrumParams &p = s.Params;
    // Only type 0 multiplies here; with another type the curves stay as they are.
    if (p.muCorr <= 0 || !p.CorrectionCurve || p.TypeOfCorrection != 0)
        return;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    for (Curve *curve : {s.Mu.get(), s.ConvOfDeconvWork.get()})
        if (curve)
            for (int i = work.first; i <= work.last; ++i)
                (*curve)[i] *= (*p.CorrectionCurve)[i];
}

} // namespace orven
