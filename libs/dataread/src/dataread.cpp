// The exports of dataread. No exception may leave them: a failure reads as "not recognised".
#include "dataread.h"

#include "column_names.h"
#include "determine_type.h"
#include "dataread/lines.h"
#include "user_format.h"

extern "C" {

uint8_t _CANREADUSERFORMAT(const char *format, UserFormat *record) {
    if (!record)
        return 0;
    try {
        return dataread::ParseUserFormat(format, *record) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// The return value tells only whether the file has two columns; what was recognised is in `type`,
// so a project or XDI file gives 0 with its type set. `allowed` is a set of 256 bits, one for each
// type code.
uint8_t _DETERMINETYPE(const uint8_t allowed[32], const char *fileName, const char *settingsPath,
                       const char *formatsPath, int16_t *type, UserFormat *record, int16_t stepRule,
                       int16_t columnOrder) {
    if (!type)
        return 0;
    *type = dataread::TypeUnknown;
    if (!fileName)
        return 0;
    // The recognition parses formats into a record, so it gets this one when the caller passes
    // none.
    UserFormat scratch;
    try {
        dataread::TypeQuery query{allowed,     fileName, settingsPath,
                                  formatsPath, stepRule, columnOrder};
        return dataread::DetermineType(query, *type, record ? *record : scratch) ? 1 : 0;
    } catch (...) {
        *type = dataread::TypeUnknown;
        // A format may have been parsed into the record before the failure, so its flag is cleared
        // to go with the unknown type.
        if (record)
            record->SeparateColumns = 0;
        return 0;
    }
}

void _READSTRINGS(int fd, char *destination, int16_t maximum) {
    if (destination)
        dataread::ReadLine(fd, destination, maximum);
}

void _REPLACECOLNBYALETTER(char *formula) {
    if (!formula)
        return;
    try {
        dataread::ReplaceColumnNames(formula);
    } catch (...) {
        // Left as far as it was rewritten; every step leaves a valid text.
    }
}
}
