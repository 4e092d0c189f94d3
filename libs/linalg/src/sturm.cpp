#include "sturm.h"

#include <cmath>

namespace linalg {

int sturmCount(int first, int last, const double *c, const double *beta, double lambda,
               double macheps) {
    int count = 0;
    double x = 1;
    for (int i = first; i <= last; ++i) {
        // A zero leading minor is replaced by one of the size of the rounding errors.
        x = c[i] - lambda - (x != 0 ? beta[i] / x : std::sqrt(beta[i]) / macheps);
        if (x < 0)
            ++count;
    }
    return count;
}

} // namespace linalg
