// The command line of orven-batch.
#pragma once

#include "fitting/curvature.h"

#include <optional>
#include <string>
#include <vector>

namespace orven::batch {

struct BatchOptions {
    bool templateMode = false;
    std::string project;
    std::vector<std::string> files;     ///< the data files of --template
    std::string outputFile;             ///< -o; empty: standard output
    std::string outputDirectory;        ///< --output-dir of --template
    std::optional<std::string> columns; ///< --columns: comma-separated [OutputFormat] keys
    bool allSpectra = false;            ///< --all
    bool commonEnergy = false;          ///< --common-energy
    bool fit = false;                   ///< --fit
    bool refine = true;                 ///< --fit refines by Levenberg–Marquardt; --no-refine
    std::optional<ErrorMethod> errors;  ///< --errors; nothing: [Statistics] ErrorMethod
    std::string correlationDirectory;   ///< --corr-dir
    int jobs = 0;                       ///< --jobs of --template; 0: as many as cores
    std::string settingsFile;           ///< --settings; empty: beside the program
    std::string formatsFile;            ///< --formats; empty: beside the program
    bool verbose = false;               ///< --verbose: the columns each spectrum was read from
    bool fullPrecision = false;         ///< --precision full; --precision 5 is the default
    bool help = false;
};

/// Parses the arguments after the program's name; on failure `error` says why.
std::optional<BatchOptions> ParseOptions(const std::vector<std::string> &args, std::string &error);

/// The usage text.
std::string UsageText();

} // namespace orven::batch
