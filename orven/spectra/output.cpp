/*
 * Builds the tab-separated text of the chosen curves and keeps the choice of columns in line with
 * what the spectra hold. UpdateOutputControls comes first in both text builders: it switches off
 * columns that some concerned spectrum lacks, and OutputFileText relies on that when it
 * dereferences the curves. concerned picks the spectra and commonRows the rows they share; a
 * header line and the rows then go into the text, the rows through RowWriter. CommonRowsText words
 * a message for the case that at most one row is shared, and WriteOutputFile puts the text on
 * disk.
 */
#include "spectra/output.h"

#include "spectra/filestamp.h"
#include "spectra/keyio.h"
#include "spectra/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace orven {

// InfoOf indexes the table by the enumerator's number, so the rows must follow the order of
// OutputOption. The last two texts are column headings: the first stands alone in a file of one
// spectrum, the second is followed by the spectrum's number, so i0 of the second spectrum is
// headed i0_2. The first two options choose no column and have neither.
const std::array<OutputOptionInfo, OutputOptionCount> OutputOptionTable = {{
    {OutputOption::OnlyCurrentSpectrum, "OnlyCurrentSpectrum", true, 151,
     "save only current spectrum", nullptr, nullptr},
    {OutputOption::CommonEnergyColumn, "CommonEnergyColumn", false, 153, "common energy column",
     nullptr, nullptr},
    {OutputOption::InitialEnergy, "InitialEnergy", false, 155,
     "initial energy (before calibration)", "initial_E", "initial_E"},
    {OutputOption::I0, "I0", false, 156, "i0", "i0", "i0_"},
    {OutputOption::I1, "I1", false, 157, "i1", "i1", "i1_"},
    {OutputOption::InitialMu, "InitialMu", false, 158, "initial mu", "initial_mu", "initial_mu"},
    {OutputOption::ConvOfDeconvolvedMu, "ConvOfDeconvolvedMu", false, 159,
     "convolution of deconvolved mu", "convOfDeconvedMu", "convOfDeconvedMu"},
    {OutputOption::Preedge, "Preedge", false, 160, "pre-edge background", "mu_b", "mu_b"},
    {OutputOption::Correction, "Correction", false, 161, "correction function", "corr_func",
     "corr_func"},
    {OutputOption::BaseLine, "BaseLine", false, 162, "base line", "base_line", "base_line"},
    {OutputOption::Fit, "Fit", false, 163, "fit", "fit", "fit"},
    {OutputOption::PCAorTarget, "PCAorTarget", false, 164,
     "reconstruction from principal components  or  target transformation", "PCAorTarget",
     "PCAorTarget"},
    {OutputOption::FinalMu, "FinalMu", true, 165, "final mu", "mu", "mu"},
    {OutputOption::MuDer, "MuDer", false, 166, "mu'", "mu_der", "mu_der"},
    {OutputOption::MuDer2, "MuDer2", false, 167, "mu''", "mu_der2", "mu_der2"},
}};

const OutputOptionInfo &InfoOf(OutputOption option) {
    return OutputOptionTable[static_cast<size_t>(option)];
}

std::array<bool, OutputOptionCount> OutputOptions::defaults() {
    std::array<bool, OutputOptionCount> on{};
    for (const OutputOptionInfo &info : OutputOptionTable)
        on[static_cast<size_t>(info.option)] = info.defaultValue;
    return on;
}

OutputOptions ReadOutputOptions(const platform::Profile &settings) {
    const KeyReader keys(settings, OutputFormatSection);
    OutputOptions options;
    for (const OutputOptionInfo &info : OutputOptionTable)
        options[info.option] = keys.boolean(info.key, info.defaultValue);
    options.fullPrecision = keys.boolean(FullPrecisionKey, false);
    return options;
}

void WriteOutputOptions(platform::Profile &settings, const OutputOptions &options) {
    // A missing precision key stays missing while the option is off, but one already stored is
    // updated; otherwise turning the option off would leave the old 1 in place.
    const bool precisionKept = settings.value(OutputFormatSection, FullPrecisionKey).has_value();
    KeyWriter keys(settings, OutputFormatSection);
    for (const OutputOptionInfo &info : OutputOptionTable)
        keys.boolean(info.key, options[info.option]);
    if (options.fullPrecision || precisionKept)
        keys.boolean(FullPrecisionKey, options.fullPrecision);
}

namespace {

// The curve a column option writes, or nullptr when the spectrum does not have it.
const Curve *columnCurve(const Spectrum &s, OutputOption o) {
    switch (o) {
    case OutputOption::InitialEnergy:
        return s.InitialEnergy.get();
    case OutputOption::I0:
        return s.I0.get();
    case OutputOption::I1:
        return s.I1.get();
    case OutputOption::InitialMu:
        return s.InitialMu.get();
    case OutputOption::ConvOfDeconvolvedMu:
        return s.ConvOfDeconvMu.get();
    case OutputOption::Preedge:
        return s.Preedge.get();
    case OutputOption::Correction:
        return s.Params.CorrectionCurve.get();
    case OutputOption::BaseLine:
        return s.BaseLineCurve.get();
    case OutputOption::Fit:
        return s.FitCurve.get();
    case OutputOption::PCAorTarget:
        return s.PCAorTargetCurve.get();
    case OutputOption::FinalMu:
        return s.Mu.get();
    case OutputOption::MuDer:
        return s.MuDer.get();
    case OutputOption::MuDer2:
        return s.MuDer2.get();
    default:
        return nullptr;
    }
}

// Whether the spectrum has what the column writes: its curve, and the switch that makes the
// curve meaningful. A file read without currents (type below 107, or a type above the user
// formats whose file held no currents) has placeholder i0 and i1.
bool columnAvailable(const Spectrum &s, OutputOption o, bool isPCA) {
    if (!columnCurve(s, o))
        return false;
    const SpectrumParams &p = s.Params;
    switch (o) {
    case OutputOption::I0:
    case OutputOption::I1:
        return s.HasCurrents || (s.FileType >= 107 && s.FileType <= 200);
    case OutputOption::ConvOfDeconvolvedMu:
        return s.HasConvOfDeconv != 0;
    case OutputOption::Preedge:
        return p.vis_preedge_subtr;
    case OutputOption::Correction:
        return p.muCorr >= 1;
    case OutputOption::BaseLine:
        return p.BaseLine >= 1;
    case OutputOption::Fit:
        return p.Fitting >= 1;
    case OutputOption::PCAorTarget:
        return isPCA;
    default:
        return true;
    }
}

bool validIndex(const SpectrumList &spectra, int index) {
    return index >= 0 && index < spectra.count();
}

// The 0-based indices of the spectra the choices concern. A spectrum whose file could not be
// read holds only the placeholder: it is not written and does not narrow the common rows.
std::vector<int> concerned(const OutputOptions &options, const OutputSource &source) {
    std::vector<int> indices;
    auto add = [&](int i) {
        if (!source.spectra.at(i).ReadFailed)
            indices.push_back(i);
    };
    if (!options[OutputOption::OnlyCurrentSpectrum]) {
        for (int i = 0; i < source.spectra.count(); ++i)
            add(i);
    } else if (validIndex(source.spectra, source.current)) {
        // An index outside the list adds nothing, so the result is empty and OutputFileText gives
        // no text.
        add(source.current);
    }
    return indices;
}

// The point indices all the spectra share: rows are matched by index.
struct CommonRows {
    int first = 0, last = MaxPointIndex;
    int count() const { return std::max(last - first + 1, 0); }
};

// The latest first point and the earliest last point bound the shared rows: 0 to 99 and 40 to 149
// share 40 to 99, which is 60 rows. Spectra without a shared index give last < first, which count
// turns into 0.
CommonRows commonRows(const SpectrumList &spectra, const std::vector<int> &indices) {
    CommonRows rows;
    for (int index : indices) {
        const SpectrumParams &p = spectra.at(index).Params;
        rows.first = std::max<int>(rows.first, p.WorkFirst);
        rows.last = std::min<int>(rows.last, p.WorkLast);
    }
    return rows;
}

int pointCount(const Spectrum &s) {
    return std::max(s.Params.WorkLast - s.Params.WorkFirst + 1, 0);
}

// The rows of numbers, written into a buffer of their own and moved to the text in large pieces:
// a number costs a few stores instead of an append to the text.
class RowWriter {
public:
    // The writer holds a reference, so the text must outlive it, and finish must be called after
    // the last row: there is no destructor that would flush the rest.
    RowWriter(std::string &text, bool fullPrecision)
        : m_text(text), m_fullPrecision(fullPrecision) {}
    void put(char c) {
        makeRoom(1);
        m_chunk[m_used++] = c;
    }
    // With five decimals, or the shortest text that reads back to the same double.
    void number(double value) {
        if (m_fullPrecision) {
            // The longest result has 24 characters, so to_chars cannot run out of room and its
            // error code needs no test.
            makeRoom(ShortestRoom);
            char *at = m_chunk.data() + m_used;
            m_used = static_cast<size_t>(std::to_chars(at, at + ShortestRoom, value).ptr -
                                         m_chunk.data());
            return;
        }
        makeRoom(FixedQuickRoom);
        if (char *end = WriteFixedQuickly(m_chunk.data() + m_used, value, 5)) {
            m_used = static_cast<size_t>(end - m_chunk.data());
            return;
        }
        // The buffered characters come before this number, so they must reach the text first;
        // appending straight away would put the number ahead of them.
        finish();
        AppendFixedText(m_text, value, 5);
    }
    void finish() {
        m_text.append(m_chunk.data(), m_used);
        m_used = 0;
    }

private:
    void makeRoom(size_t bytes) {
        if (m_used + bytes > m_chunk.size())
            finish();
    }
    /// The longest shortest text of a double: "-2.2250738585072014e-308".
    static constexpr size_t ShortestRoom = 32;
    std::string &m_text;
    bool m_fullPrecision;
    std::array<char, 8192> m_chunk;
    size_t m_used = 0;
};

std::vector<OutputOption> chosenColumns(const OutputOptions &options) {
    std::vector<OutputOption> columns;
    for (int o = static_cast<int>(FirstColumnOption); o < OutputOptionCount; ++o)
        if (options.on[static_cast<size_t>(o)])
            columns.push_back(static_cast<OutputOption>(o));
    return columns;
}

} // namespace

// The steps build on each other: the single-spectrum choice is settled first, since the common
// energy column and concerned both depend on it. Apart from that choice, options are switched off
// here and not on, so a dropped column stays off when its curve becomes available again, until
// something else sets it.
OutputControls UpdateOutputControls(OutputOptions &options, const OutputSource &source) {
    OutputControls controls;
    if (source.spectra.count() <= 1) {
        options[OutputOption::OnlyCurrentSpectrum] = true;
        controls.saveAllEnabled = false;
    }
    if (options[OutputOption::OnlyCurrentSpectrum]) {
        options[OutputOption::CommonEnergyColumn] = false;
        controls.commonEnergyEnabled = false;
    }
    for (int o = static_cast<int>(FirstColumnOption); o < OutputOptionCount; ++o)
        controls.enabled[static_cast<size_t>(o)] = true;
    // One spectrum without the curve takes the column from all of them; afterwards each chosen
    // column has a curve in each concerned spectrum. When no spectrum is concerned, the columns
    // all stay enabled.
    for (int index : concerned(options, source)) {
        const Spectrum &s = source.spectra.at(index);
        for (int o = static_cast<int>(FirstColumnOption); o < OutputOptionCount; ++o) {
            if (!columnAvailable(s, static_cast<OutputOption>(o), source.isPCA)) {
                options.on[static_cast<size_t>(o)] = false;
                controls.enabled[static_cast<size_t>(o)] = false;
            }
        }
    }
    return controls;
}

// The options come by value, so the adjustments made here do not reach the caller's choices.
std::optional<std::string> OutputFileText(const OutputSource &source, OutputOptions options) {
    UpdateOutputControls(options, source);
    const std::vector<int> spectra = concerned(options, source);
    if (spectra.empty())
        return std::nullopt;
    // Energy is no column option, so UpdateOutputControls has not checked it; one concerned
    // spectrum without it stops the whole file.
    for (int index : spectra)
        if (!source.spectra.at(index).Energy)
            return std::nullopt;
    const bool single = options[OutputOption::OnlyCurrentSpectrum];
    const bool commonEnergy = options[OutputOption::CommonEnergyColumn];
    const std::vector<OutputOption> columns = chosenColumns(options);

    const CommonRows common = commonRows(source.spectra, spectra);
    const int first = common.first, last = common.last;

    std::string text;
    for (size_t n = 0; n < spectra.size(); ++n) {
        // Two spectra with final mu give the header E1, mu1, E2, mu2; with a common energy column
        // it is E, mu1, mu2, and a single spectrum gives E, mu. The numbers are list positions
        // from 1, so skipped spectra leave gaps.
        const std::string number = single ? "" : std::to_string(spectra[n] + 1);
        if (n == 0)
            text += commonEnergy ? "E" : "E" + number;
        else if (!commonEnergy)
            text += "\tE" + number;
        for (OutputOption o : columns) {
            const OutputOptionInfo &info = InfoOf(o);
            text += '\t';
            text += single ? std::string(info.columnName) : info.columnPrefix + number;
        }
    }
    text += "\r\n";

    // The curves of each row's values, in the order they are written.
    std::vector<const Curve *> curves;
    // This loop must visit spectra and columns in the order of the header loop, or the numbers
    // would stand under the wrong headings. With a common energy column the first concerned
    // spectrum's energies serve the whole row.
    for (size_t n = 0; n < spectra.size(); ++n) {
        const Spectrum &s = source.spectra.at(spectra[n]);
        if (n == 0 || !commonEnergy)
            curves.push_back(s.Energy.get());
        for (OutputOption o : columns)
            curves.push_back(columnCurve(s, o));
    }
    // Without the test, a negative difference would turn into a huge size_t. The size is an
    // estimate, 12 characters a value and 2 for the line end; longer numbers merely make the
    // string grow.
    if (last >= first)
        text.reserve(text.size() +
                     static_cast<size_t>(last - first + 1) * (curves.size() * 12 + 2));
    RowWriter rows(text, options.fullPrecision);
    // With no shared row the loop is skipped and the text holds its header alone.
    for (int i = first; i <= last; ++i) {
        const size_t k = static_cast<size_t>(i);
        for (size_t c = 0; c < curves.size(); ++c) {
            if (c > 0)
                rows.put('\t');
            rows.number((*curves[c])[k]);
        }
        rows.put('\r');
        rows.put('\n');
    }
    rows.finish();
    return text;
}

std::optional<std::string> CommonRowsText(const OutputSource &source, OutputOptions options) {
    UpdateOutputControls(options, source);
    const SpectrumList &spectra = source.spectra;
    const std::vector<int> indices = concerned(options, source);
    if (indices.size() < 2 || commonRows(spectra, indices).count() >= 2)
        return std::nullopt;
    const auto number = [](int index) { return std::to_string(index + 1); };
    int fewest = indices.front(), latestFirst = indices.front(), earliestLast = indices.front();
    for (int index : indices) {
        const SpectrumParams &p = spectra.at(index).Params;
        if (pointCount(spectra.at(index)) < pointCount(spectra.at(fewest)))
            fewest = index;
        if (p.WorkFirst > spectra.at(latestFirst).Params.WorkFirst)
            latestFirst = index;
        if (p.WorkLast < spectra.at(earliestLast).Params.WorkLast)
            earliestLast = index;
    }
    if (pointCount(spectra.at(fewest)) <= 1)
        return "The output file holds one row at most: spectrum " + number(fewest) +
               " has no more than one point";
    // The two are different spectra here: if one had both the latest first and the earliest last
    // point, its own points would be the shared rows, at most one, and the branch above would have
    // returned. With ranges 0 to 50 and 50 to 90 the shared index is 50 and the message names
    // spectra 1 and 2; min and max put the lower number first.
    return "The output file holds one row at most: spectra " +
           number(std::min(latestFirst, earliestLast)) + " and " +
           number(std::max(latestFirst, earliestLast)) + " share no more than one point index";
}

OutputResult WriteOutputFile(const std::string &path, const OutputSource &source,
                             const OutputOptions &options, platform::Durability durability) {
    const std::optional<std::string> text = OutputFileText(source, options);
    // Having nothing to write is expressed as a failed write, so it shares the error path below,
    // and the file at path is not touched.
    const platform::WriteResult written =
        text ? platform::WriteFileAtomically(path, *text, durability)
             : platform::WriteResult{false, NothingToWrite};
    if (!written)
        return {false, platform::CannotWriteText(path, written)};
    StampFileTime(path);
    return {true, {}};
}

} // namespace orven
