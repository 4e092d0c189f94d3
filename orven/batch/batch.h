// orven-batch: the work users repeat over many files, without a display.
#pragma once

#include "batch/options.h"

#include <iosfwd>
#include <string>

namespace orven::batch {

enum ExitStatus { ExitDone = 0, ExitMessages = 1, ExitUsage = 2, ExitNothingWritten = 3 };

/// Where the batch tool speaks: results (the output file without -o) and messages; a progress
/// line on the message stream when it is a terminal.
struct BatchStreams {
    std::ostream &out;
    std::ostream &err;
    bool progress = false;
};

/// Runs the tool. `programDirectory` holds the modules and, unless the options name others,
/// the settings and formats files (orven.ini, formats.ini). The settings are only read.
int RunBatch(const BatchOptions &options, const std::string &programDirectory,
             BatchStreams &streams);

} // namespace orven::batch
