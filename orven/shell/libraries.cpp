/*
 * Resolves the entries of the modules into one table of function pointers that the core calls
 * through Lib(). Libraries::bind opens the modules, fills a local table through the rows of
 * entrySlots, and copies it to the shared one only when each row of an opened module has an
 * address. release closes the modules and clears the shared table, so calls through Lib() belong
 * between a successful bind and the release.
 */
#include "shell/libraries.h"

#include "platform/messages.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orven {
namespace {

EntryTable g_entries;

// The letters a … z of a formula.
constexpr size_t LetterSlots = 26;

struct EntrySlot {
    const char *module;
    const char *name;
    // Points into the EntryTable given to entrySlots, so a row is usable only while that table
    // lives and stays in place.
    void **slot;
    /// What stands in for an entry that a module need not have; null for a required entry.
    void *fallback = nullptr;
};

template <class F> void **slotOf(F &f) {
    return reinterpret_cast<void **>(&f);
}

// _ALGFUNC_POINTS for a formula module that has only the entries the system binds: the formula
// is evaluated at each point in turn by _ALGFUNC, which gives the same values and stops at the
// same first failing point (the module's message box being shown for that point only).
int32_t algfuncPointByPoint(const unsigned char *formula, const double *lower, int16_t letterCount,
                            const double *const *columns, int32_t count, double *results,
                            uint8_t *code) {
    const size_t given = letterCount > 0 ? static_cast<size_t>(letterCount) : 0;
    // At least 26 places, since the column loop below can write up to slot 25 even when
    // letterCount is smaller: 3 gives 26 places, 30 gives 30.
    std::vector<double> letters(std::max(LetterSlots, given), 0.0);
    if (lower)
        std::copy(lower, lower + given, letters.begin());
    *code = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A letter without a column is not set again here; it starts from lower, or from 0 when
        // lower is null.
        if (columns)
            for (size_t slot = 0; slot < LetterSlots; ++slot)
                if (columns[slot])
                    letters[slot] = columns[slot][i];
        uint8_t failure = 0;
        const long double value =
            g_entries._ALGFUNC(formula, letters.data(), nullptr, letterCount, &failure);
        if (failure != 0) {
            *code = failure;
            // The index of the failing point is also the number of results written: a failure at
            // the third point returns 2, with results[0] and results[1] filled.
            return i;
        }
        results[i] = static_cast<double>(value);
    }
    return std::max<int32_t>(count, 0);
}

std::vector<EntrySlot> entrySlots(EntryTable &t) {
    return {
        {"axisdraw", "AXES", slotOf(t.AXES)},
        {"axisdraw", "GETMANTISSA", slotOf(t.GETMANTISSA)},
        {"axisdraw", "GETEPOWER", slotOf(t.GETEPOWER)},
        {"axisdraw", "DEL0INPOWER", slotOf(t.DEL0INPOWER)},
        {"axisdraw", "DATA2CLIENT", slotOf(t.DATA2CLIENT)},
        {"axisdraw", "CLIENT2DATA", slotOf(t.CLIENT2DATA)},
        {"splines", "SmoothingSpline", slotOf(t.SmoothingSpline)},
        {"splines", "InterpolateSpline", slotOf(t.InterpolateSpline)},
        {"splines", "PowerFit", slotOf(t.PowerFit)},
        {"splines", "SmoothCurve", slotOf(t.SmoothCurve)},
        {"linalg", "_HHRED_ALL", slotOf(t._HHRED_ALL)},
        {"linalg", "_DETERMINANT", slotOf(t._DETERMINANT)},
        {"exprcalc", "_ALGFUNC", slotOf(t._ALGFUNC)},
        {"exprcalc", "_ALGFUNC_POINTS", slotOf(t._ALGFUNC_POINTS),
         reinterpret_cast<void *>(&algfuncPointByPoint)},
        {"exprcalc", "_CHECKFORMULA", slotOf(t._CHECKFORMULA)},
        {"exprcalc", "_A2IP", slotOf(t._A2IP)},
        {"dataread", "_CANREADUSERFORMAT", slotOf(t._CANREADUSERFORMAT)},
        {"dataread", "_DETERMINETYPE", slotOf(t._DETERMINETYPE)},
        {"dataread", "_READSTRINGS", slotOf(t._READSTRINGS)},
        {"dataread", "_REPLACECOLNBYALETTER", slotOf(t._REPLACECOLNBYALETTER)},
    };
}

void fatal(const std::string &text) {
    platform::MessageBox(nullptr, text, "Fatal error", platform::Icon::Exclamation);
}

} // namespace

bool Libraries::bind(const std::string &directory, const std::vector<std::string> &modules) {
    // Drops this object's earlier binding first, so a failed second bind leaves nothing bound
    // rather than the old modules.
    release();
    EntryTable table;
    auto slots = entrySlots(table);
    for (size_t i = 0; i < ModuleNames.size(); ++i) {
        std::string name = ModuleNames[i];
        if (!modules.empty() && std::find(modules.begin(), modules.end(), name) == modules.end())
            continue;
        std::string file = name + ".so";
        m_modules[i] = platform::Module::open(file, directory);
        if (!m_modules[i]) {
            fatal("Cannot find " + file);
            release();
            return false;
        }
        // ctrlpack has no rows in entrySlots, so for it opening the file is all that is checked.
        for (EntrySlot &e : slots) {
            if (name != e.module)
                continue;
            *e.slot = m_modules[i]->entry(e.name);
            if (!*e.slot)
                *e.slot = e.fallback;
            if (!*e.slot) {
                fatal("Something wrong with " + file + ". Reinstall the program");
                release();
                return false;
            }
        }
    }
    // Entries of modules left out by `modules` are still null in the table at this point.
    g_entries = table;
    m_bound = true;
    return true;
}

void Libraries::release() {
    for (size_t i = m_modules.size(); i-- > 0;)
        m_modules[i].reset();
    // Only an object whose bind succeeded clears the table; one that failed or was never bound
    // leaves another's entries alone.
    if (m_bound)
        g_entries = EntryTable{};
    m_bound = false;
}

void *Libraries::entry(const std::string &module, const char *name) const {
    for (size_t i = 0; i < ModuleNames.size(); ++i)
        if (module == ModuleNames[i] && m_modules[i])
            return m_modules[i]->entry(name);
    return nullptr;
}

const EntryTable &Lib() {
    return g_entries;
}

} // namespace orven
