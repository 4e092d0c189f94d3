#include "spectra/sorted.h"

#include <strings.h>

namespace orven {

const double *DataRow::column(char letter) const {
    int index = -1;
    if (letter >= 'A' && letter <= 'Z')
        index = letter - 'A';
    else if (letter >= 'a' && letter <= 'z')
        index = 26 + letter - 'a';
    if (index < 0 || index >= static_cast<int>(values.size()))
        return nullptr;
    return &values[static_cast<size_t>(index)];
}

bool NamePairLess::operator()(const NamePair &a, const NamePair &b) const {
    return strcasecmp(a.second.c_str(), b.second.c_str()) < 0;
}

} // namespace orven
