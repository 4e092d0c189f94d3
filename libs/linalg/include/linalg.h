/* linalg: symmetric eigen-solvers, inverse and determinant. Vectors are 1-based (element i is
   v[i-1]); a matrix is a table of row pointers, row i is m[i-1]. Booleans and status bytes are
   uint8_t. */
#ifndef LINALG_H
#define LINALG_H

#include "platform/export.h"
#include "platform/window.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

ORVEN_EXPORT uint8_t _HHRED_ALL(Window w, int16_t n, double *d, double *e, double **z, double eps,
                                uint8_t *fail);
ORVEN_EXPORT uint8_t _TRED2(Window w, int16_t n, double *d, double *e, double **z);
ORVEN_EXPORT uint8_t _TQL2(Window w, int16_t n, double *d, double *e, double **z, double eps,
                           uint8_t *fail);
ORVEN_EXPORT int16_t _F02BEZ(int16_t first, int16_t last, const double *c, const double *beta,
                             double lambda, double macheps);
ORVEN_EXPORT void _TRIDIAGONAL_N(int16_t n, const double *c, double lb, double ub, double eps1,
                                 double macheps, const double *b, double *beta, double *root,
                                 double **vec, uint8_t *fail);
ORVEN_EXPORT void _JACOBI(int16_t n, int16_t skip, double **a, int16_t maxsweeps, double eps,
                          double *d, double **v, int16_t *sweeps, uint8_t *fail);
ORVEN_EXPORT void _INVERSE(Window w, int16_t n, double **a, double **b, double tol,
                           uint8_t *status);
ORVEN_EXPORT long double _DETERMINANT(int16_t n, double **a);

#ifdef __cplusplus
}
#endif

#endif
