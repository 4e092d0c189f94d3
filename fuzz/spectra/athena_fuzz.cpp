// Arbitrary bytes as an Athena project, compressed or not, and as a JSON text. Whatever the
// bytes, the parse ends, unpacking keeps to its limit, and every group taken as a spectrum has
// as many values as energies.
#include "spectra/athena_project.h"
#include "spectra/compressed.h"
#include "spectra/json_text.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace orven;

namespace {
constexpr size_t UnpackLimit = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::string text(bytes);
    if (IsGzip(bytes)) {
        std::optional<std::string> unpacked = Gunzip(bytes, UnpackLimit);
        if (!unpacked)
            return 0;
        if (unpacked->size() > UnpackLimit)
            __builtin_trap();
        text = std::move(*unpacked);
    }
    if (std::optional<std::vector<AthenaGroup>> groups = ParseAthenaText(text))
        for (const AthenaGroup &g : *groups)
            if (IsMuGroup(g) && (g.x.size() != g.y.size() || g.x.empty() || !g.readable))
                __builtin_trap();
    ParseJson(text);
    return 0;
}
