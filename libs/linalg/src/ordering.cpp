/*
 * Selection sort that moves row pointers in step with their values, without copying row elements.
 */
#include "ordering.h"

#include "row_kernels.h"

namespace linalg {

void sortWithRows(double *values, double **rows, int count, int skip) {
    for (int i = 0; i < count - 1; ++i) {
        if (i == skip)
            continue;
        int smallest = i;
        double p = values[i];
        for (int j = i + 1; j < count; ++j) {
            // With values 3, 1, 2 and skip 1, index 0 meets only the 2, giving 2, 1, 3.
            if (j != skip && values[j] < p) {
                smallest = j;
                p = values[j];
            }
        }
        if (smallest != i) {
            values[smallest] = values[i];
            values[i] = p;
            swapRows(rows, i, smallest);
        }
    }
}

} // namespace linalg
