/*
 * Converts between the typed list of base spectra and its two forms: the numbers in the order
 * given and the set of members. Parsing consumes the text token by token, checks each number
 * before storing it and stops at the first error with a message. The canonical writer works from
 * the set alone, so order and repeats are lost there.
 */
#include "pca/baselist.h"

#include "spectra/numbers.h"

namespace orven {
namespace {

const char *const NotAList = "Cannot process the string for 'spectra to form the space'";
const char *const TooLarge = "the numbers should be less than 255";
const char *const NoSuchSpectrum = "you refer to non-existent spectrum";

BaseParse refused(BaseList base, const char *message) {
    return {false, std::move(base), message};
}

// A repeated number lengthens the list but leaves the set unchanged. The number must already be
// checked, since the bitset throws above MaxBaseSpectra.
void append(BaseList &base, int number) {
    base.numbers.push_back(number);
    base.members.set(static_cast<size_t>(number));
}

} // namespace

BaseParse ParseBaseSpectra(std::string_view text, int loaded) {
    BaseList base;
    if (text == "all") {
        if (loaded > MaxBaseSpectra)
            return refused(std::move(base), TooLarge);
        for (int n = 1; n <= loaded; ++n)
            append(base, n);
        return {true, std::move(base), {}};
    }
    // Carries an opened range from the token before "-" to the next one.
    bool rangeOpen = false;
    int rangeStart = 0;
    while (!text.empty()) {
        const size_t end = text.find_first_of(",-");
        const std::string_view token = text.substr(0, end);
        const char separator = end == std::string_view::npos ? '\0' : text[end];
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        const auto value = ParseInteger(token);
        if (!value)
            return refused(std::move(base), NotAList);
        // Tested before the loaded count, so 300 gets this message even when ten spectra are
        // loaded. Both tests precede the narrowing to int.
        if (*value > MaxBaseSpectra)
            return refused(std::move(base), TooLarge);
        if (*value < 1 || *value > loaded)
            return refused(std::move(base), NoSuchSpectrum);
        const int number = static_cast<int>(*value);

        if (separator == '-') {
            // "1-2-3" and a trailing "1-" would silently lose spectra.
            if (rangeOpen)
                return refused(std::move(base), NotAList);
            rangeOpen = true;
            rangeStart = number;
            continue;
        }
        // For "1-4,7", the token 4 closes the range and adds 1 to 4, then 7 is added alone.
        for (int n = rangeOpen ? rangeStart : number; n <= number; ++n) {
            // Repeats count towards the limit, so overlapping ranges can reach it although each
            // number is valid.
            if (static_cast<int>(base.numbers.size()) == MaxBaseSpectra)
                return refused(std::move(base), TooLarge);
            append(base, n);
        }
        rangeOpen = false;
    }
    if (rangeOpen)
        return refused(std::move(base), NotAList);
    return {true, std::move(base), {}};
}

std::string CanonicalSpectrumSet(const SpectrumSet &members) {
    std::string text;
    auto add = [&text](int n) {
        if (!text.empty())
            text += ',';
        text += std::to_string(n);
    };
    for (int n = 0; n <= MaxBaseSpectra; ++n) {
        if (!members.test(static_cast<size_t>(n)))
            continue;
        int last = n;
        // The bound is tested first, because asking the bitset for a position past its end throws.
        while (last < MaxBaseSpectra && members.test(static_cast<size_t>(last + 1)))
            ++last;
        // A run of two is written as "1,2", a run of three as "1-3".
        if (last - n >= 2) {
            add(n);
            text += '-' + std::to_string(last);
        } else {
            for (int m = n; m <= last; ++m)
                add(m);
        }
        // The loop's own increment then continues behind the run, so no member is written twice.
        n = last;
    }
    return text;
}

} // namespace orven
