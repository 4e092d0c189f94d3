// Arbitrary bytes as a user-format string, through the format parser and the column-name
// replacement. An accepted format must leave a record that its users can rely on.
#include "dataread.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

template <size_t N> void requireTerminated(const char (&text)[N]) {
    if (strnlen(text, N) == N)
        __builtin_trap();
}

bool isColumnLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void checkRecord(const UserFormat &r) {
    requireTerminated(r.HeaderParam);
    requireTerminated(r.UniqueWord1);
    requireTerminated(r.UniqueWord2);
    requireTerminated(r.EnergyText);
    requireTerminated(r.I0Text);
    requireTerminated(r.I1Text);
    requireTerminated(r.ExtraText);
    requireTerminated(r.RefText);
    // Any header digit reads (kinds other than 1 to 3 mean no header).
    if (r.HeaderKind > 9 || r.FormatDigit > 9 || r.EnergyKind > 2 ||
        r.SeparateColumns > 1)
        __builtin_trap();
    if (r.SeparateColumns &&
        (r.I1Formula[0] != 3 || r.I1Formula[1] != '_' || !isColumnLetter(r.I1Formula[2]) ||
         !isColumnLetter(r.I1Formula[3]) || r.I1Formula[2] > r.I1Formula[3]))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    text.resize(std::strlen(text.c_str()));

    UserFormat record;
    if (_CANREADUSERFORMAT(text.c_str(), &record))
        checkRecord(record);

    std::string formula = text;
    _REPLACECOLNBYALETTER(formula.data());
    if (std::strlen(formula.c_str()) > text.size())
        __builtin_trap();
    return 0;
}
