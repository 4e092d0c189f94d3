// Placeholder until the format reader is written: no file type is recognised.
#include "dataread.h"

extern "C" {
uint8_t _CANREADUSERFORMAT(const char *, UserFormat *) { return 0; }
uint8_t _DETERMINETYPE(const uint8_t *, const char *, const char *, const char *, int16_t *type,
                       UserFormat *, int16_t, int16_t) {
    *type = 100;
    return 0;
}
void _READSTRINGS(int, char *destination, int16_t) { destination[0] = 0; }
void _REPLACECOLNBYALETTER(char *) {}
}
