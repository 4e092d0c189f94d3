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
