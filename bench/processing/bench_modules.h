// The modules every processing benchmark calls, bound once for the whole program.
#pragma once

#include "shell/libraries.h"

namespace orven::bench {

/// Binds the modules beside the benchmark; true when bound.
inline bool BindModules() {
    static Libraries libs;
    static bool bound = libs.bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc", "dataread"});
    return bound;
}

} // namespace orven::bench
