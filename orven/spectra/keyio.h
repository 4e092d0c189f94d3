// Reading and writing the keys of one section of a profile file with the value kinds of the
// settings and project files: booleans, integers, integers and reals read from texts with a
// fallback, curve styles and texts with their buffer sizes.
#pragma once

#include "spectra/linespec.h"
#include "spectra/spectrum.h"

#include "platform/profile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orven {

/// The values of a file that lay outside their key's range and were replaced by the key's
/// default, kept so that the reading of the whole file reports them in one message.
class RangeReport {
public:
    void note(std::string_view section, std::string_view key, std::string_view value);
    bool empty() const { return m_entries.empty(); }
    /// "<file>: values out of range were replaced by their defaults: [Spectra] Count=…, …"
    std::string text(const std::string &file) const;

private:
    std::vector<std::string> m_entries;
};

class KeyReader {
public:
    /// Reads keys of `section`; values out of their range are noted in `report` when given.
    KeyReader(const platform::Profile &profile, std::string section, RangeReport *report = nullptr)
        : m_profile(profile), m_section(std::move(section)), m_report(report) {}

    /// The stored text up to a NUL byte, cut to `buffer` − 1 characters, or `fallback` when
    /// missing.
    std::string text(std::string_view key, std::string_view fallback, size_t buffer = 256) const;
    /// True only when the value reads as the integer 1.
    bool boolean(std::string_view key, bool fallback) const;
    /// The integer value of the text's leading digits (0 when it has none); `fallback` when the
    /// key is missing or its value lies outside `low` … `high` (a 16-bit field unless said
    /// otherwise), which is noted as out of range.
    int integer(std::string_view key, int fallback, int low = INT16_MIN,
                int high = INT16_MAX) const;
    /// An integer read from a text of `buffer` bytes: `missing` when the key is missing,
    /// `bad` when the text is not a 16-bit integer (noted as out of range when it is an integer
    /// outside that range).
    int16_t integerText(std::string_view key, std::string_view missing, int16_t bad,
                        size_t buffer = 30) const;
    /// A real read from a text of `buffer` bytes: `missing` when the key is missing, `bad` when
    /// the text is not a number.
    double real(std::string_view key, std::string_view missing, double bad,
                size_t buffer = 13) const;
    LineSpec line(std::string_view key, std::string_view fallback) const;
    bool has(std::string_view key) const { return m_profile.value(m_section, key).has_value(); }
    /// Notes the stored value of `key` as out of its range.
    void outOfRange(std::string_view key) const;

private:
    const platform::Profile &m_profile;
    std::string m_section;
    RangeReport *m_report;
};

/// A profile file split into its sections, so that each section of a large file (a project of
/// many spectra) is found at once instead of by a scan from the top for every key.
class ProfileSections {
public:
    /// The sections of `profile`; keys outside every section are dropped, as no read finds them.
    explicit ProfileSections(const platform::Profile &profile) : m_sections(profile.sections()) {}
    /// The first section named `name` (compared without regard to letter case) as a profile of
    /// its own, or an empty profile.
    const platform::Profile &operator[](std::string_view name) const;
    /// Whether the file holds a section named `name`.
    bool contains(std::string_view name) const;

private:
    std::unordered_map<std::string, platform::Profile> m_sections;
    platform::Profile m_empty;
};

class KeyWriter {
public:
    KeyWriter(platform::Profile &profile, std::string section)
        : m_profile(profile), m_section(std::move(section)) {}

    /// A value was refused because it holds a line break or NUL (see platform::Profile::set):
    /// the section does not hold all it should.
    bool refused() const { return m_refused; }

    void text(std::string_view key, std::string_view value);
    void boolean(std::string_view key, bool value);
    void integer(std::string_view key, long value);
    /// A real with four decimals.
    void fixed(std::string_view key, double value);
    /// A real in scientific form of `width`, compacted.
    void scientific(std::string_view key, double value, int width);
    void line(std::string_view key, const LineSpec &value);

private:
    platform::Profile &m_profile;
    std::string m_section;
    bool m_refused = false;
};

/// The settings key of each curve style, and its visibility key where it has one.
struct StyleKey {
    Style style;
    const char *lineKey;
    const char *defaultSpec;
};
extern const StyleKey StyleKeys[StyleCount];
const StyleKey &StyleKeyOf(Style s);

/// A visibility switch of the parameter block, its key and its default.
struct VisibilityKey {
    const char *key;
    bool SpectrumParams::*flag;
    bool fallback;
};
/// The visibility keys in the order they follow their styles in the settings table.
extern const VisibilityKey VisibilityKeys[11];

/// Reads a formula text (at most 255 characters) and compiles it.
void ReadFormula(const KeyReader &keys, std::string_view key, std::string_view fallback,
                 Formula &f);

/// Reads the keys that the default spectrum's [Spectrum] and the spectrum sections of a project
/// share, with their defaults and fallbacks: every curve style and visibility switch, the energy
/// reference (`EShift_ref` only with `WhereEnergy` 3, which sets the shift; otherwise no shift
/// is set), the derivative smoothing, the response and correction formulas, the mu correction,
/// the background, the normalization, the energy limits, the new grid, the base line with its
/// knots, and the fit's convolution and response formula. `vis_convOfDeconv` becomes true.
/// Integers outside their field's range and a grid step the grid cannot use (at most 0.0001)
/// take their defaults and are noted in the reader's report.
void ReadSpectrumKeys(const KeyReader &keys, SpectrumParams &p);

/// The 11 background switches as '0'/'1' characters, and back (only '1' means true).
std::string BackgroundText(const std::array<bool, 11> &flags);
std::array<bool, 11> ParseBackground(std::string_view text);

/// Reads knots 1 … BaseLineNKnots (at most 50) from keys "BaseLineKnot" + number: the table is
/// made with x = index, y = 0, flag 1 when missing, and KnotsValid is set. With 2 or fewer
/// knots nothing changes.
void ReadKnots(const KeyReader &keys, SpectrumParams &p);
/// Writes one "BaseLineKnot" key per knot in use: x and y scientific of width 14, not
/// compacted, then ";" and the flag.
void WriteKnots(KeyWriter &keys, const SpectrumParams &p);

} // namespace orven
