/*
 * Orders name pairs by their second string alone, ignoring case.
 */
#include "spectra/sorted.h"

#include <strings.h>

namespace orven {

bool NamePairLess::operator()(const NamePair &a, const NamePair &b) const {
    return strcasecmp(a.second.c_str(), b.second.c_str()) < 0;
}

} // namespace orven
