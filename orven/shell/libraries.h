// The modules the program binds at start-up and their entries. The entry table is process-wide:
// every part of the core calls the modules through it.
#pragma once

#include "axisdraw.h"
#include "dataread.h"
#include "exprcalc.h"
#include "linalg.h"
#include "splines.h"

#include "platform/modules.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orven {

struct EntryTable {
    decltype(&::AXES) AXES = nullptr;
    decltype(&::GETMANTISSA) GETMANTISSA = nullptr;
    decltype(&::GETEPOWER) GETEPOWER = nullptr;
    decltype(&::DEL0INPOWER) DEL0INPOWER = nullptr;
    decltype(&::DATA2CLIENT) DATA2CLIENT = nullptr;
    decltype(&::CLIENT2DATA) CLIENT2DATA = nullptr;
    decltype(&::SmoothingSpline) SmoothingSpline = nullptr;
    decltype(&::InterpolateSpline) InterpolateSpline = nullptr;
    decltype(&::PowerFit) PowerFit = nullptr;
    decltype(&::SmoothCurve) SmoothCurve = nullptr;
    decltype(&::_HHRED_ALL) _HHRED_ALL = nullptr;
    decltype(&::_DETERMINANT) _DETERMINANT = nullptr;
    decltype(&::_ALGFUNC) _ALGFUNC = nullptr;
    decltype(&::_ALGFUNC_POINTS) _ALGFUNC_POINTS = nullptr;
    decltype(&::_CHECKFORMULA) _CHECKFORMULA = nullptr;
    decltype(&::_A2IP) _A2IP = nullptr;
    decltype(&::_CANREADUSERFORMAT) _CANREADUSERFORMAT = nullptr;
    decltype(&::_DETERMINETYPE) _DETERMINETYPE = nullptr;
    decltype(&::_READSTRINGS) _READSTRINGS = nullptr;
    decltype(&::_REPLACECOLNBYALETTER) _REPLACECOLNBYALETTER = nullptr;
};

/// The six modules in binding order.
constexpr std::array<const char *, 6> ModuleNames = {"ctrlpack", "axisdraw", "splines",
                                                     "linalg",   "exprcalc", "dataread"};

/// The bound modules. Binding is all-or-nothing: on any failure a "Fatal error" box names the
/// module, what was opened is released again in reverse order, and the table stays empty.
/// `_ALGFUNC_POINTS` is the one entry a module need not have: a formula module without it gets
/// a stand-in that evaluates each point by `_ALGFUNC`.
class Libraries {
public:
    Libraries() = default;
    ~Libraries() { release(); }
    Libraries(const Libraries &) = delete;
    Libraries &operator=(const Libraries &) = delete;

    /// Binds the modules found in `directory`; true on success. `modules` may name a subset of
    /// ModuleNames (tests and the batch tool need no widget module); empty means all six.
    bool bind(const std::string &directory, const std::vector<std::string> &modules = {});
    /// Releases the modules in the reverse of the binding order.
    void release();
    bool bound() const { return m_bound; }
    /// The export `name` of the bound module `module`, or nullptr.
    void *entry(const std::string &module, const char *name) const;

private:
    std::array<std::unique_ptr<platform::Module>, ModuleNames.size()> m_modules;
    bool m_bound = false;
};

/// The bound entries (all null before binding).
const EntryTable &Lib();

} // namespace orven
