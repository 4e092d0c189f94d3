// The exported eigen-solvers: thin wrappers that turn the interface's 16-bit orders and
// Booleans into the library's own calls.
#include "eigen.h"
#include "linalg.h"

extern "C" {

uint8_t _TRED2(Window w, int16_t n, double *d, double *e, double **z) {
    return linalg::reduceToTridiagonal(w, n, d, e, z) ? 1 : 0;
}

uint8_t _TQL2(Window w, int16_t n, double *d, double *e, double **z, double eps, uint8_t *fail) {
    return linalg::diagonaliseTridiagonal(w, n, d, e, z, eps, fail) ? 1 : 0;
}

uint8_t _HHRED_ALL(Window w, int16_t n, double *d, double *e, double **z, double eps,
                   uint8_t *fail) {
    if (!linalg::reduceToTridiagonal(w, n, d, e, z))
        return 0;
    return linalg::diagonaliseTridiagonal(w, n, d, e, z, eps, fail) ? 1 : 0;
}

} // extern "C"
