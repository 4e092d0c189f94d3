// Output files: the chosen curves of the current spectrum or of all spectra as a table of
// TAB-separated columns under one header line, and the choices that make them, kept in
// [OutputFormat] of the settings file. The output dialog shows these choices; the rules of which
// of them can be made live here so that the dialog, the batch tool and the tests share them.
#pragma once

#include "spectra/spectrum.h"

#include "platform/profile.h"

#include <array>
#include <optional>
#include <string>

namespace orven {

/// The fifteen output choices, in the order of [OutputFormat].
enum class OutputOption {
    OnlyCurrentSpectrum,
    CommonEnergyColumn,
    InitialEnergy,
    I0,
    I1,
    InitialMu,
    ConvOfDeconvolvedMu,
    Preedge,
    Correction,
    BaseLine,
    Fit,
    PCAorTarget,
    FinalMu,
    MuDer,
    MuDer2,
    Count
};
constexpr int OutputOptionCount = static_cast<int>(OutputOption::Count);
/// The first option that names a curve column (the ones before it choose the table's shape).
constexpr OutputOption FirstColumnOption = OutputOption::InitialEnergy;

/// One output choice: its settings key and default, the dialog control that shows it and its
/// text, and the column it writes (none for the two shape choices).
struct OutputOptionInfo {
    OutputOption option;
    const char *key;
    bool defaultValue;
    int control;
    const char *label;
    const char *columnName;   ///< the column of the current spectrum alone
    const char *columnPrefix; ///< the column of spectrum n among all: this text followed by n
};
extern const std::array<OutputOptionInfo, OutputOptionCount> OutputOptionTable;
const OutputOptionInfo &InfoOf(OutputOption option);

/// The partners of the radio buttons of the two shape choices.
constexpr int SaveAllSpectraControl = 152;   ///< "save all spectra"
constexpr int OwnEnergyColumnsControl = 154; ///< "own energy for each spectrum"
/// The settings section of the choices.
constexpr const char *OutputFormatSection = "OutputFormat";

/// The settings key of the numbers' precision: 0 (the default) five decimals, 1 full precision.
constexpr const char *FullPrecisionKey = "FullPrecision";

/// The output choices, with their defaults.
struct OutputOptions {
    std::array<bool, OutputOptionCount> on = defaults();
    /// Numbers with the shortest text that reads back to the same double, instead of five
    /// decimals.
    bool fullPrecision = false;

    bool &operator[](OutputOption o) { return on[static_cast<size_t>(o)]; }
    bool operator[](OutputOption o) const { return on[static_cast<size_t>(o)]; }
    bool operator==(const OutputOptions &) const = default;

    static std::array<bool, OutputOptionCount> defaults();
};

/// Each choice from [OutputFormat]: true only when the value reads as the integer 1, the
/// default when the key is missing.
OutputOptions ReadOutputOptions(const platform::Profile &settings);
/// All fifteen keys into [OutputFormat] as "1" or "0", in table order; then the precision, when
/// it is full or the settings hold it already (so that files of the default stay as they were).
void WriteOutputOptions(platform::Profile &settings, const OutputOptions &options);

/// What an output file is made from: the spectra, the 0-based index of the current one and the
/// program-wide principal-component switch.
struct OutputSource {
    const SpectrumList &spectra;
    int current;
    bool isPCA;
};

/// Which controls of the output dialog can be used.
struct OutputControls {
    bool saveAllEnabled = true;      ///< radio button "save all spectra"
    bool commonEnergyEnabled = true; ///< radio button "common energy column"
    /// The check box of each column choice (the entries of the shape choices are unused).
    std::array<bool, OutputOptionCount> enabled{};
    bool isEnabled(OutputOption o) const { return enabled[static_cast<size_t>(o)]; }
};

/// Makes the choices fit the spectra: one spectrum or none forces "only current spectrum",
/// which in turn clears "common energy column"; a column that a spectrum concerned lacks is
/// cleared and its check box disabled (i0 and i1 need currents read from the file, the
/// other curves their switches and the curve itself). Returns the state of the controls.
OutputControls UpdateOutputControls(OutputOptions &options, const OutputSource &source);

/// The bytes of the output file for the choices (made to fit the spectra first, as the dialog
/// does): the header line, then one line per point index of the common working range, values
/// with five decimals (or in full precision), TAB-separated, lines ended by CR LF. A spectrum whose
/// data file could not be read (`ReadFailed`) is left out, and so are its columns. Nothing when
/// there is no spectrum to write (an empty list, "only current spectrum" without a valid current
/// one, or only spectra whose files could not be read).
std::optional<std::string> OutputFileText(const OutputSource &source, OutputOptions options);

/// Why the output of several spectra holds one row at most: the spectrum with at most one point
/// (a special spectrum that cannot be formed, for instance), or the two whose point ranges
/// share at most one index. Nothing when the rows are not so cut, or only one spectrum is
/// written.
std::optional<std::string> CommonRowsText(const OutputSource &source, OutputOptions options);

/// Why an output file is not written when no spectrum holds data to write.
constexpr const char *NothingToWrite = "no spectrum holds data read from its file";

struct OutputResult {
    bool ok = false;
    /// Shown when not ok (caption "Error", exclamation icon, no owner): "Cannot write the file
    /// <path>: <reason>".
    std::string message;
};

/// Writes the output file to `path` in one piece (a failed write leaves any old file as it
/// was) and stamps it with seconds 10. Unsynced is for runs that write many files and secure
/// them together at the end.
OutputResult WriteOutputFile(const std::string &path, const OutputSource &source,
                             const OutputOptions &options,
                             platform::Durability durability = platform::Durability::Synced);

} // namespace orven
