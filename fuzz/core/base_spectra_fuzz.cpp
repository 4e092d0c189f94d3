// Arbitrary bytes as the text of "spectra to form the space". Layout of an input: two bytes
// giving the number of loaded spectra (their value modulo 301, so that lists beyond the 255
// spectra a space can hold are tried too), then the text. Whatever the bytes,
// - a refusal gives one of the three messages;
// - an accepted list names only loaded spectra 1 … 255, at most 255 entries, and its set is
//   the set of its numbers;
// - the canonical text of an accepted set reads back to the same set, in ascending order.
#include "support.h"

#include "pca/baselist.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace orven;

namespace {

bool knownMessage(const std::string &message) {
    return message == "Cannot process the string for 'spectra to form the space'" ||
           message == "the numbers should be less than 255" ||
           message == "you refer to non-existent spectrum";
}

SpectrumSet setOf(const std::vector<int> &numbers) {
    SpectrumSet set;
    for (int n : numbers)
        set.set(static_cast<size_t>(n));
    return set;
}

void checkList(const BaseList &base, int loaded) {
    fuzzing::Expect(base.numbers.size() <= static_cast<size_t>(MaxBaseSpectra),
                    "at most 255 entries");
    for (int n : base.numbers)
        fuzzing::Expect(n >= 1 && n <= loaded && n <= MaxBaseSpectra,
                        "entries name loaded spectra 1 ... 255");
    fuzzing::Expect(setOf(base.numbers) == base.members, "the set holds the entries");
}

void checkCanonical(const SpectrumSet &members, int loaded) {
    const BaseParse again = ParseBaseSpectra(CanonicalSpectrumSet(members), loaded);
    fuzzing::Expect(again.ok && again.base.members == members,
                    "the canonical text reads back to the set");
    for (size_t i = 1; i < again.base.numbers.size(); ++i)
        fuzzing::Expect(again.base.numbers[i - 1] < again.base.numbers[i],
                        "the canonical text lists ascending members");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const int loaded = (data[0] << 8 | data[1]) % 301;
    const std::string_view text(reinterpret_cast<const char *>(data + 2), size - 2);
    const BaseParse parsed = ParseBaseSpectra(text, loaded);
    if (text == "all")
        fuzzing::Expect(parsed.ok == (loaded <= MaxBaseSpectra), "\"all\" up to 255 spectra");
    if (!parsed.ok) {
        fuzzing::Expect(knownMessage(parsed.message), "a refusal says why");
        return 0;
    }
    checkList(parsed.base, loaded);
    if (parsed.base.members.any())
        checkCanonical(parsed.base.members, loaded);
    return 0;
}
