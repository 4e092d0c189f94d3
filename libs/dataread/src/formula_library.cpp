#include "formula_library.h"

#include "exprcalc.h"
#include "platform/modules.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>

namespace dataread {
namespace {

// exprcalc lives in the same directory as this module, wherever that is.
std::string ownDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ownDirectory), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct FormulaLibrary {
    std::unique_ptr<platform::Module> module;
    decltype(&_ALGFUNC) evaluate = nullptr;
    decltype(&_CHECKFORMULA) check = nullptr;
    decltype(&_A2IP) compile = nullptr;

    FormulaLibrary() {
        module = platform::Module::open("exprcalc.so", ownDirectory());
        if (!module)
            return;
        evaluate = reinterpret_cast<decltype(evaluate)>(module->entry("_ALGFUNC"));
        check = reinterpret_cast<decltype(check)>(module->entry("_CHECKFORMULA"));
        compile = reinterpret_cast<decltype(compile)>(module->entry("_A2IP"));
        // A library without every entry counts as missing, so no call can reach a gap.
        if (!evaluate || !check || !compile) {
            evaluate = nullptr;
            check = nullptr;
            compile = nullptr;
            module.reset();
        }
    }
};

const FormulaLibrary g_library;

} // namespace

bool CompileFormula(const char *text, unsigned char compiled[256]) {
    size_t length = std::strlen(text);
    if (!g_library.check || length > 255)
        return false;
    // The check rewrites the text in place and may lengthen it; the spare room keeps a
    // formula that grows past 255 bytes from running into anything.
    unsigned char scratch[512] = {};
    scratch[0] = static_cast<unsigned char>(length);
    std::memcpy(scratch + 1, text, length);
    if (!g_library.check(scratch, 52))
        return false;
    g_library.compile(scratch, scratch);
    std::memset(compiled, 0, 256);
    std::memcpy(compiled, scratch, static_cast<size_t>(scratch[0]) + 1);
    return true;
}

bool EvaluateFormula(const unsigned char *compiled, const double *values, size_t count,
                     double missing, double &result) {
    if (!g_library.evaluate)
        return false;
    constexpr size_t Letters = 26;
    double upper[Letters], lower[Letters];
    for (size_t k = 0; k < 2 * Letters; ++k)
        (k < Letters ? upper[k] : lower[k - Letters]) = k < count ? values[k] : missing;
    uint8_t code = 0;
    result = static_cast<double>(
        g_library.evaluate(compiled, lower, upper, static_cast<int16_t>(2 * Letters), &code));
    return code == 0 && std::isfinite(result);
}

} // namespace dataread
