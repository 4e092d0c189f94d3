// Placeholder until the eigen-solvers are written: every routine reports failure.
#include "linalg.h"

extern "C" {
uint8_t _HHRED_ALL(Window, int16_t, double *, double *, double **, double, uint8_t *fail) {
    *fail = 1;
    return 0;
}
// No fail flag is among the parameters, so the zero return is all a caller gets; the arrays stay
// unwritten.
uint8_t _TRED2(Window, int16_t, double *, double *, double **) { return 0; }
uint8_t _TQL2(Window, int16_t, double *, double *, double **, double, uint8_t *fail) {
    *fail = 1;
    return 0;
}
int16_t _F02BEZ(int16_t, int16_t, const double *, const double *, double, double) { return 0; }
void _TRIDIAGONAL_N(int16_t, const double *, double, double, double, double, const double *,
                    double *, double *, double **, uint8_t *fail) {
    *fail = 1;
}
void _JACOBI(int16_t, int16_t, double **, int16_t, double, double *, double **, int16_t *,
             uint8_t *fail) {
    *fail = 1;
}
// Failure is told through a status of 2, not a flag of 1, and neither matrix is touched.
void _INVERSE(Window, int16_t, double **, double **, double, uint8_t *status) { *status = 2; }
// Singular matrices also have determinant zero, so the value alone signals nothing.
long double _DETERMINANT(int16_t, double **) { return 0.0L; }
}
