/* dataread: user-defined data-file formats, file-type recognition and line reading. Texts are
   zero-terminated; UserFormat is the packed 2685-byte record of a user format. */
#ifndef DATAREAD_H
#define DATAREAD_H

#include "platform/export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct UserFormat UserFormat;
#define USER_FORMAT_SIZE 2685

/* A parsed user format. Formulas are length-prefixed byte strings (byte 0 holds the length):
   the field's column names replaced by letters ("Col1" ... "Col52" become "A" ... "Z",
   "a" ... "z"), then compiled by exprcalc. Texts are the fields as written, zero-terminated. */
struct __attribute__((packed)) UserFormat {
    char HeaderParam[32];             /* line count (kind 1) or header text (kinds 2, 3) */
    char UniqueWord1[32];             /* unique-words field before "AND", or all of it */
    char UniqueWord2[32];             /* after "AND"; empty without "AND" */
    unsigned char EnergyFormula[256]; /* compiled; the plain text "rel" for EnergyKind 2 */
    unsigned char I0Formula[256];
    unsigned char I1Formula[256];    /* compiled, or "_" + first + last column letter */
    unsigned char ExtraFormula[256]; /* compiled without replacing column names */
    unsigned char RefFormula[256];   /* empty (length 0) without a reference curve */
    char EnergyText[256];            /* "A" for EnergyKind 2 */
    char I0Text[256];
    char I1Text[256];
    char ExtraText[256]; /* "s*i" when the field is empty */
    char RefText[256];   /* all zero without a reference curve */
    uint8_t HeaderKind;  /* 1 fixed line count, 2 leading lines beginning with a text,
                            3 up to the last line (of the first 256) containing a text */
    uint8_t EnergyPower; /* 3: the energy formula gives keV; 0: eV */
    uint8_t FormatDigit; /* 0 ... 9 */
    uint8_t EnergyKind;  /* 0 formula, 1 "k", 2 "rel" */
    double ExtraValue1;
    double ExtraValue2;
    double ExtraValue3;
    uint8_t SeparateColumns; /* i1 columns are loaded as separate spectra */
};

#ifdef __cplusplus
static_assert(sizeof(UserFormat) == USER_FORMAT_SIZE, "UserFormat must stay 2685 bytes");
#else
_Static_assert(sizeof(UserFormat) == USER_FORMAT_SIZE, "UserFormat must stay 2685 bytes");
#endif

ORVEN_EXPORT uint8_t _CANREADUSERFORMAT(const char *format, UserFormat *record);
ORVEN_EXPORT uint8_t _DETERMINETYPE(const uint8_t allowed[32], const char *fileName,
                                    const char *settingsPath, const char *formatsPath,
                                    int16_t *type, UserFormat *record, int16_t stepRule,
                                    int16_t columnOrder);
ORVEN_EXPORT void _READSTRINGS(int fd, char *destination, int16_t maximum);
ORVEN_EXPORT void _REPLACECOLNBYALETTER(char *formula);

#ifdef __cplusplus
}
#endif

#endif
