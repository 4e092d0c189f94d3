// Ordering of eigenvalues together with their eigenvector rows.
#pragma once

namespace linalg {

/// Sorts values[0..count) ascending by selection (the first of equal values wins) and exchanges
/// the row pointers of `rows` along with every exchange of two values. Index `skip` takes no
/// part; pass -1 to leave none out.
void sortWithRows(double *values, double **rows, int count, int skip = -1);

} // namespace linalg
