// Arbitrary bytes as a settings file: the profile parse and the default spectrum read from its
// [Spectrum] section. Whatever the bytes,
// - the profile's text parses again to the same text;
// - the sections as the project reader splits them hold the values the profile reads;
// - a key written into [Spectrum] (its value: the input's first line) reads back as written,
//   without the blanks around it, and every other key of the section keeps its value; a first
//   line holding a NUL byte is refused and changes nothing;
// - the defaults read, written and read again come out the same from then on.
#include "support.h"

#include "shell/settings.h"
#include "spectra/keyio.h"

#include "platform/profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view Section = "Spectrum";
constexpr std::string_view WrittenKey = "fuzz_written";

std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool isWrittenKey(std::string_view key) {
    return key.size() == WrittenKey.size() &&
           strncasecmp(key.data(), WrittenKey.data(), key.size()) == 0;
}

using Values = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The value of every key of [Spectrum] but the written one, as the profile reads it.
Values sectionValues(const platform::Profile &profile) {
    Values values;
    for (const std::string &key : profile.keys(Section))
        if (!isWrittenKey(key))
            values.emplace_back(key, profile.value(Section, key));
    return values;
}

void checkText(const platform::Profile &profile) {
    const std::string text = profile.serialize();
    fuzzing::Expect(platform::Profile::parse(text).serialize() == text,
                    "the profile's text parses to the same text");
}

void checkSections(const platform::Profile &profile) {
    const orven::ProfileSections sections(profile);
    const platform::Profile &own = sections[Section];
    for (const auto &[key, value] : sectionValues(profile))
        fuzzing::Expect(own.value(Section, key) == value,
                        "the split section reads what the profile reads");
}

void checkWrite(platform::Profile profile, std::string_view firstLine) {
    const Values before = sectionValues(profile);
    const std::string text = profile.serialize();
    // A NUL byte would end the line for other readers: such a value is refused.
    if (firstLine.find('\0') != std::string_view::npos) {
        fuzzing::Expect(!profile.set(Section, WrittenKey, firstLine), "a NUL byte is refused");
        fuzzing::Expect(profile.serialize() == text, "a refused write changes nothing");
        return;
    }
    fuzzing::Expect(profile.set(Section, WrittenKey, firstLine), "a value of one line is written");
    fuzzing::Expect(profile.value(Section, WrittenKey) == std::string(trimmed(firstLine)),
                    "a written key reads back");
    fuzzing::Expect(sectionValues(profile) == before, "writing a key changes no other key");
}

// Reads the defaults from `settings` into fresh parameters and writes them to a new profile.
platform::Profile rewritten(const platform::Profile &settings, orven::SpectrumParams &p,
                            orven::WindowDefaults &window) {
    window = orven::ReadDefaults(settings, p);
    platform::Profile out;
    orven::WriteDefaults(out, p, window.fitRepaint);
    return out;
}

void checkDefaults(const platform::Profile &settings) {
    orven::SpectrumParams first, second, third;
    orven::WindowDefaults w1, w2, w3;
    const platform::Profile once = rewritten(settings, first, w1);
    const platform::Profile twice = rewritten(once, second, w2);
    const platform::Profile thrice = rewritten(twice, third, w3);
    fuzzing::Expect(second == third && w2.fitRepaint == w3.fitRepaint,
                    "written defaults read back to themselves");
    fuzzing::Expect(twice.serialize() == thrice.serialize(), "written defaults are written again");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzzing::PrepareCore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const platform::Profile profile = platform::Profile::parse(bytes);
    checkText(profile);
    checkSections(profile);
    checkWrite(profile, bytes.substr(0, bytes.find_first_of("\r\n")));
    checkDefaults(profile);
    return 0;
}
