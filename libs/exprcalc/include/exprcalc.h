/* exprcalc: checking, compiling and evaluating user formulas. Formulas are length-prefixed
   byte strings of at most 255 bytes (byte 0 holds the length). */
#ifndef EXPRCALC_H
#define EXPRCALC_H

#include "platform/export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

ORVEN_EXPORT long double _ALGFUNC(const unsigned char *formula, const double *lower,
                                  const double *upper, int16_t letterCount, uint8_t *code);

/* _ALGFUNC_POINTS: the formula at `count` points at once. At point i a letter whose entry of
   `columns` (26 entries, a … z; the whole table may be null) is non-null has the value
   columns[slot][i], every other letter its value in `lower` (null: 0); `letterCount` counts
   the letters carrying values as for _ALGFUNC with no upper array, so capitals read 0.
   results[i] is then exactly (double)_ALGFUNC(formula, <those values>, NULL, letterCount, ...).
   Returns the index of the first point that cannot be evaluated, with its code in *code,
   results[0 … index−1] written and the others left alone; otherwise `count` (0 when
   count <= 0) with *code = 0. A message box of the formula is shown at most once, for the
   failing point. */
ORVEN_EXPORT int32_t _ALGFUNC_POINTS(const unsigned char *formula, const double *lower,
                                     int16_t letterCount, const double *const *columns,
                                     int32_t count, double *results, uint8_t *code);
ORVEN_EXPORT uint8_t _CHECKFORMULA(unsigned char *formula, int16_t letterCount);
ORVEN_EXPORT void _A2IP(const unsigned char *source, unsigned char *target);

#ifdef __cplusplus
}
#endif

#endif
