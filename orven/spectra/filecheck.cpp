/*
 * Chooses the message for an unrecognised file by testing whether it can be read at all.
 */
#include "spectra/filecheck.h"

#include "platform/files.h"

namespace orven {

std::string UnknownTypeText(const std::string &path) {
    const platform::ReadResult readable = platform::ReadableFile(path);
    return readable ? UnknownFormatText : "Cannot read the data file: " + readable.reason;
}

} // namespace orven
