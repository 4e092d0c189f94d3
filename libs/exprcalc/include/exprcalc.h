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
ORVEN_EXPORT uint8_t _CHECKFORMULA(unsigned char *formula, int16_t letterCount);
ORVEN_EXPORT void _A2IP(const unsigned char *source, unsigned char *target);

#ifdef __cplusplus
}
#endif

#endif
